// hotkey-monitor as the desktop starts it: one process per session, which
// takes the scanbd hand-over from the (private) system bus.

#include "PrivateBus.h"
#include "ProgramStub.h"
#include "Sandbox.h"
#include "StoredSettings.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

// Gives the path of a built program or script under the test build folder.
QString binary(const char* name) {
    return QString::fromStdString(testsupport::binaryDir()) + "/" + name;
}

QProcessEnvironment busEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the child's system bus at the test's private bus, so the monitor and the session
    // script use that bus rather than the machine's own.
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus().address());
    return env;
}

TEST(MonitorProcess, StartsTheProgramForAHandedOverPressAndRunsOncePerSession) {
    // An empty address means the private bus is not running.
    ASSERT_FALSE(systemBus().address().isEmpty());
    SeatOnBus seat(::getuid());
    // scanbd's user is the test's own here.
    testsupport::storeString("Monitor", "DaemonUser",
                             QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name));
    ProgramStub stub("process");
    QProcess monitor;
    monitor.setProcessEnvironment(busEnvironment());
    monitor.start(binary("hotkey-monitor"), {"--program", stub.program()});
    QByteArray log;
    // In the user's language, as the program speaks it.
    const QString format = QCoreApplication::translate(
        "hotkey-monitor", "hotkey-monitor: watching the buttons (scanbd hand-over %1, sensors %2)");
    // Only the text before %1 is matched, so the line is found whatever the two states are. The
    // wait also ends if the monitor exits, and the next assertion then shows the log.
    const QByteArray watching = format.left(format.indexOf("%1")).toUtf8();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            log += monitor.readAllStandardError();
            return log.contains(watching) || monitor.state() == QProcess::NotRunning;
        },
        10000));
    ASSERT_EQ(monitor.state(), QProcess::Running) << log.toStdString();
    // The hand-over is on; the sensors may be either.
    const QString on = QCoreApplication::translate("hotkey-monitor", "on");
    EXPECT_TRUE(
        log.contains(format.arg(on, on).toUtf8()) ||
        log.contains(format.arg(on, QCoreApplication::translate("hotkey-monitor", "off")).toUtf8()))
        << log.toStdString();

    QProcess second;  // the autostart entry and a start by hand
    second.setProcessEnvironment(busEnvironment());
    second.start(binary("hotkey-monitor"), {"--program", stub.program()});
    // A second start in the same session must end by itself within 10 seconds with status 0,
    // leaving the first monitor as the only one.
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);

    QProcess script;
    QProcessEnvironment env = busEnvironment();
    env.insert("SCANBD_ACTION", "copy");
    env.insert("SCANBD_DEVICE", "pelorix:libusb:001:004");
    env.insert("HOTKEY_MONITOR", binary("hotkey-monitor"));
    env.insert("HOTKEY_ACCEPT_TIMEOUT", "5");
    script.setProcessEnvironment(env);
    // Runs the session script as scanbd would, with the action and device in its environment and
    // the monitor's path so it can hand the press over.
    script.start(binary("contrib/scanbd/hotkey-q9x3-session.script"), {});
    ASSERT_TRUE(script.waitForFinished(20000));
    EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    // Exactly one launch shows the press reached the stub program once, not once per started
    // monitor.
    ASSERT_EQ(stub.launches(), 1);
    const auto launch = stub.takeNewLaunch();
    EXPECT_EQ(launch.value("HOTKEY_LAUNCH_DEVICE"), "Pelorix Q9X3");
    EXPECT_EQ(launch.value("HOTKEY_LAUNCH_EVENT"), "{0006E0EE-4E5D-4AAE-9121-3AD3FF19092A}");

    // The first monitor keeps running until it is stopped here.
    monitor.terminate();
    EXPECT_TRUE(monitor.waitForFinished(10000));
}

}  // namespace
