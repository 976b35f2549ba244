/*
 * Starts the program for a button press when nothing is running, then polls the scan activity on a
 * timer until the launch is over: either taken up and finished, or not taken up by the deadline.
 * Presses made in the meantime are dropped, but their tokens wait and are emitted together through
 * finished() once the session is idle.
 */
#include "monitor/Monitor.h"

#include "monitor/ButtonTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtDebug>

namespace monitor {

Monitor::Monitor(Options options, const platform::ScanActivity& activity, QObject* parent)
    : QObject(parent), options_(std::move(options)), activity_(activity) {
    checkTimer_.setInterval(options_.checkInterval);
    connect(&checkTimer_, &QTimer::timeout, this, &Monitor::check);
}

QString Monitor::defaultProgram() {
    const QString beside = QCoreApplication::applicationDirPath() + "/HotKey_Q9X3";
    if (QFileInfo(beside).isExecutable()) return beside;
    QString onPath = QStandardPaths::findExecutable(QStringLiteral("HotKey_Q9X3"));
    // When nothing is found, the path beside the monitor is still returned, so the start failure
    // names it.
    return onPath.isEmpty() ? beside : onPath;
}

bool Monitor::busy() const {
    return launch_.has_value() || activity_.state().busy;
}

bool Monitor::press(int button, const QString& description, const QString& token) {
    // The token is queued before the busy test, so a dropped press still waits for the end.
    if (!token.isEmpty()) waiting_ << token;
    if (busy() || eventName(button).isEmpty()) {
        check();
        if (!waiting_.isEmpty()) checkTimer_.start();
        return false;
    }
    Launch launch;
    // The generation before the start tells check() when the program has begun a session.
    launch.generationBefore = activity_.state().generation;
    emit launching(button);

    QProcess process;
    process.setProgram(options_.program);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOTKEY_LAUNCH_DEVICE"), description);
    env.insert(QStringLiteral("HOTKEY_LAUNCH_EVENT"), eventName(button));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QDir::homePath());
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        qWarning("%s", qPrintable(QCoreApplication::translate("hotkey-monitor",
                                                              "hotkey-monitor: cannot start %1")
                                      .arg(options_.program)));
        // A failed start still releases tokens waiting from earlier presses.
        check();
        return false;
    }
    launch.startDeadline.setRemainingTime(options_.startWindow);
    launch_ = launch;
    checkTimer_.start();
    emit launched(button);
    return true;
}

void Monitor::check() {
    const platform::ScanActivity::State state = activity_.state();
    if (launch_) {
        if (state.generation != launch_->generationBefore) launch_->started = true;
        // Not taken up in time: the running panel dropped the press (its
        // settings window is open) or the program failed to start.
        if (launch_->started ? !state.busy : launch_->startDeadline.hasExpired()) launch_.reset();
    }
    if (launch_ || state.busy) return;
    checkTimer_.stop();
    if (!waiting_.isEmpty()) {
        // Taken by exchange, so tokens queued while finished() is handled go into a fresh list.
        const QStringList tokens = std::exchange(waiting_, {});
        emit finished(tokens);
    }
}

}  // namespace monitor
