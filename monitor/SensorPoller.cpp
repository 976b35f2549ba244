#include "monitor/SensorPoller.h"

#include <QCoreApplication>
#include <QtDebug>

#include <algorithm>

namespace monitor {

namespace {
constexpr std::chrono::milliseconds kMaxBackoff{60000};
}

SensorPoller::SensorPoller(ButtonSensor& sensor, const platform::ScanActivity& activity,
                           std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent),
      sensor_(sensor),
      claim_(activity),
      backoff_(interval * 4),
      interval_(interval) {
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, &SensorPoller::poll);
    // The program waits for the scanner when it starts a function: let go as
    // soon as the state changes, not at the next tick.
    watcher_.addPath(activity.folder());
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (sensor_.isOpen() && busy_ && busy_()) releaseScanner();
    });
}

void SensorPoller::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) releaseScanner();
}

void SensorPoller::releaseScanner() {
    sensor_.close();
    claim_.release();
}

void SensorPoller::retryLater() {
    retryAt_.setRemainingTime(backoff_);
    // A missing or foreign-held scanner is tried less and less often.
    backoff_ = std::min(backoff_ * 2, kMaxBackoff);
}

void SensorPoller::poll() {
    if (!enabled_ || (busy_ && busy_())) {
        releaseScanner();
        return;
    }
    if (!sensor_.isOpen()) {
        if (!retryAt_.hasExpired()) return;
        if (!claim_.tryClaim()) return;  // a function holds the scanner
        if (!sensor_.open()) {
            claim_.release();
            retryLater();
            return;
        }
        backoff_ = interval_ * 4;
        baseline_ = true;
        if (!announced_) {
            announced_ = true;
            qInfo("%s",
                  qPrintable(QCoreApplication::translate(
                                 "hotkey-monitor", "hotkey-monitor: reading the buttons of %1")
                                 .arg(sensor_.description())));
        }
    }
    std::optional<ButtonSet> now = sensor_.read();
    if (!now) {
        releaseScanner();
        retryLater();
        return;
    }
    if (baseline_) {
        baseline_ = false;
        kept_ = *now & ~last_;
        last_ = *now;
        return;
    }
    // Up again: a short press the device kept, not a button held since before.
    const ButtonSet fresh = (*now & ~last_) | (kept_ & ~*now);
    kept_.reset();
    last_ = *now;
    for (int b = 1; b <= 4; ++b) {
        if (fresh.test(b)) {
            emit pressed(b, sensor_.description());
            return;  // one press per read; the first one makes the session busy
        }
    }
}

}  // namespace monitor
