// hotkey-monitor: starts HotKey_Q9X3 in the desktop session when a button of
// the scanner is pressed; also the hand-over client of the scanbd action script.

#include "monitor/ButtonTable.h"
#include "monitor/Monitor.h"
#include "monitor/SaneButtonSensor.h"
#include "monitor/ScanbdBridge.h"
#include "monitor/SensorPoller.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "platform/ScanActivity.h"
#include "resources/Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QtDebug>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace {

// A background process has nobody to answer a message box: log instead.
class LogPrompt final : public platform::PromptService {
  public:
    // Every message is logged and answered Ok whatever buttons were asked for, so the caller
    // carries on as if confirmed.
    platform::PromptAnswer message(QWidget*, const QString& text, const QString&,
                                   platform::PromptIcon, platform::PromptButtons) override {
        qWarning("hotkey-monitor: %s", qPrintable(text));
        return platform::PromptAnswer::Ok;
    }
    std::optional<QString> browseFolder(QWidget*, const QString&, const QString&) override {
        // No folder can be chosen here; callers get the same result as a cancelled dialog.
        return std::nullopt;
    }
    std::optional<QString> openFile(QWidget*, const QString&, const QString&,
                                    const QString&) override {
        return std::nullopt;
    }
};

// One monitor per session: a second start (autostart and by hand) ends quietly.
bool takeInstanceLock(const QString& folder) {
    // The lock file lives in the private runtime folder and is readable only by its owner.
    int fd = ::open(QFile::encodeName(folder + "/monitor.lock").constData(),
                    O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a second instance fail at once instead of blocking. The descriptor is never
    // closed, so the flock lasts until the process exits, and O_CLOEXEC keeps started programs
    // from inheriting it and holding the lock after the monitor is gone. A failed open also ends
    // in a quiet exit.
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;  // held until exit
}

// Builds the core, the sensor poller and, when the system bus is there, the scanbd listener. All
// of them are locals that the connected lambdas capture by reference, which holds because
// app.exec() runs before they go out of scope.
int runMonitor(QCoreApplication& app, const QString& program) {
    const auto runtime = platform::folders::runtime();
    if (!runtime) {
        qWarning("%s", qPrintable(QCoreApplication::translate(
                           "hotkey-monitor", "hotkey-monitor: no private runtime folder")));
        return 1;
    }
    // Another monitor already runs in this session: exit 0, not an error.
    if (!takeInstanceLock(*runtime)) return 0;
    // Nobody answers the monitor's messages: they go to the log.
    LogPrompt prompt;
    // Settings are loaded with the logging prompt, so any warning from loading ends up in the log.
    const monitor::MonitorSettings settings = monitor::MonitorSettings::load(prompt);
    platform::ScanActivity activity(*runtime);
    // An empty --program falls back to Monitor::defaultProgram.
    monitor::Monitor core({program.isEmpty() ? monitor::Monitor::defaultProgram() : program},
                          activity);

    monitor::SaneButtonSensor sensor(settings.buttons, settings.device);
    monitor::SensorPoller poller(sensor, activity, settings.pollInterval);
    // The poller asks the core before every read and closes the device while a function runs.
    poller.setBusyCheck([&core] { return core.busy(); });
    poller.setEnabled(settings.sensors);
    QObject::connect(
        &poller, &monitor::SensorPoller::pressed, &core,
        [&core](int button, const QString& description) { core.press(button, description); });
    // Just before the program starts, the sensor's device is closed and the claim is released so
    // the program can have the scanner.
    QObject::connect(&core, &monitor::Monitor::launching, &poller,
                     &monitor::SensorPoller::releaseScanner);

    QDBusConnection bus = QDBusConnection::systemBus();
    std::unique_ptr<monitor::ScanbdListener> listener;
    std::unique_ptr<QDBusServiceWatcher> daemonWatch;
    if (bus.isConnected()) {
        // The listener maps scanbd actions with the same button table as the sensors.
        listener = std::make_unique<monitor::ScanbdListener>(
            bus, settings.buttons, monitor::ScanbdListener::uidsOf(settings.daemonUser));
        // A refused export or name drops only the hand-over; the sensors still work.
        if (!listener->start()) listener.reset();
        // While scanbd runs it owns the scanner and its buttons.
        daemonWatch = std::make_unique<QDBusServiceWatcher>(
            monitor::scanbd::kDaemonService, bus, QDBusServiceWatcher::WatchForOwnerChange);
        QObject::connect(daemonWatch.get(), &QDBusServiceWatcher::serviceRegistered, &poller,
                         [&poller] { poller.setEnabled(false); });
        QObject::connect(daemonWatch.get(), &QDBusServiceWatcher::serviceUnregistered, &poller,
                         [&] { poller.setEnabled(settings.sensors); });
        // The watcher reports only changes, so scanbd's presence at startup is checked here once.
        poller.setEnabled(settings.sensors &&
                          !bus.interface()->isServiceRegistered(monitor::scanbd::kDaemonService));
    }
    // Attached only when the listener is active, so presses and finished reports flow only while
    // the hand-over is on.
    if (listener) listener->attach(core);
    poller.start();
    auto onOff = [](bool on) {
        return on ? QCoreApplication::translate("hotkey-monitor", "on")
                  : QCoreApplication::translate("hotkey-monitor", "off");
    };
    qInfo("%s", qPrintable(QCoreApplication::translate(
                               "hotkey-monitor",
                               "hotkey-monitor: watching the buttons (scanbd hand-over %1, "
                               "sensors %2)")
                               .arg(onOff(listener != nullptr), onOff(poller.isEnabled()))));
    // The locals captured by the connections above stay alive for the whole event loop.
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hotkey-monitor"));
    // Translations are installed before the parser is built, so help texts and warnings are
    // translated.
    resources::installTranslations();

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "hotkey-monitor", "Starts HotKey_Q9X3 when a button of the scanner is pressed."));
    parser.addHelpOption();
    QCommandLineOption handOver(
        QStringLiteral("scanbd-press"),
        QCoreApplication::translate("hotkey-monitor",
                                    "From a scanbd action script: hand SCANBD_ACTION "
                                    "to the desktop session and wait "
                                    "for the scan."));
    // Default 300 seconds for the whole wait.
    QCommandLineOption timeout(
        QStringLiteral("timeout"),
        QCoreApplication::translate("hotkey-monitor", "Longest wait for the scan, in seconds."),
        QCoreApplication::translate("hotkey-monitor", "seconds"), QStringLiteral("300"));
    // Default 10 seconds for a desktop session to take the press.
    QCommandLineOption acceptTimeout(
        QStringLiteral("accept-timeout"),
        QCoreApplication::translate(
            "hotkey-monitor", "Longest wait for a desktop session to take the press, in seconds."),
        QCoreApplication::translate("hotkey-monitor", "seconds"), QStringLiteral("10"));
    QCommandLineOption program(
        QStringLiteral("program"),
        QCoreApplication::translate("hotkey-monitor",
                                    "The program to start (default: HotKey_Q9X3 beside "
                                    "the monitor, else on PATH)."),
        QCoreApplication::translate("hotkey-monitor", "path"));
    parser.addOptions({handOver, timeout, acceptTimeout, program});
    parser.process(app);

    // Hand-over mode takes no instance lock and runs no event loop; the process exits with
    // handOverAndWait's code.
    if (parser.isSet(handOver)) {
        // A value that is no number of seconds takes the default; any other
        // is kept within 1 ms .. a day, so that it cannot overflow either.
        auto seconds = [&](const QCommandLineOption& option) {
            bool ok = false;
            // Examples: "abc" or "-5" takes the option's default; "0" is clamped to 1 ms; "1e9" is
            // clamped to 86400 s, i.e. 86,400,000 ms.
            double value = parser.value(option).toDouble(&ok);
            if (!ok || !std::isfinite(value) || value < 0) {
                const double fallback = option.defaultValues().value(0).toDouble();
                qWarning("%s", qPrintable(QCoreApplication::translate(
                                              "hotkey-monitor",
                                              "hotkey-monitor: --%1 %2 is no number of seconds; "
                                              "using %3")
                                              .arg(option.names().value(0), parser.value(option))
                                              .arg(fallback)));
                value = fallback;
            }
            return std::chrono::milliseconds(
                std::llround(std::clamp(value, 0.001, 86400.0) * 1000));
        };
        return monitor::handOverAndWait(
            QDBusConnection::systemBus(), qEnvironmentVariable("SCANBD_ACTION"),
            qEnvironmentVariable("SCANBD_DEVICE"), seconds(acceptTimeout), seconds(timeout));
    }
    // Without --scanbd-press the process runs as the session's monitor.
    return runMonitor(app, parser.value(program));
}
