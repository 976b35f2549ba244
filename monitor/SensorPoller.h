#pragma once

#include "monitor/ButtonSensor.h"
#include "platform/ScanActivity.h"

#include <QDeadlineTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace monitor {

// Polls the button sensors while nothing else needs the scanner. The device
// is opened only under the scanner claim and closed whenever the session is
// busy; a button counts when it goes from released to pressed, so a held
// button starts nothing more. A button found down when the device is opened
// again, that was up before it was closed, counts once it is up at the next
// read: the device kept a short press (one made just after the function
// ended, say), while a button still down then has been held since before.
class SensorPoller : public QObject {
    Q_OBJECT
  public:
    SensorPoller(ButtonSensor& sensor, const platform::ScanActivity& activity,
                 std::chrono::milliseconds interval, QObject* parent = nullptr);

    // Asked before every read; true closes the device (a function runs or
    // is being started).
    void setBusyCheck(std::function<bool()> busy) { busy_ = std::move(busy); }
    // Off while another source owns the scanner (scanbd).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void start() { timer_.start(); }
    void stop() { timer_.stop(); }

    // One tick: release, resume or read.
    void poll();
    // Closes the device and gives the claim back.
    void releaseScanner();

  signals:
    void pressed(int button, const QString& description);

  private:
    void retryLater();

    ButtonSensor& sensor_;
    platform::ScannerClaim claim_;
    QTimer timer_;
    QFileSystemWatcher watcher_;
    std::function<bool()> busy_;
    bool enabled_ = true;
    bool baseline_ = true;
    bool announced_ = false;
    ButtonSet last_;
    ButtonSet kept_;  // down at the first read after opening, up before
    QDeadlineTimer retryAt_{0};
    std::chrono::milliseconds backoff_;
    const std::chrono::milliseconds interval_;
};

}  // namespace monitor
