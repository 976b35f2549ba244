#include "PrivateBus.h"
#include "ProgramStub.h"
#include "Sandbox.h"
#include "monitor/ButtonTable.h"
#include "monitor/Monitor.h"
#include "monitor/ScanbdBridge.h"
#include "platform/Folders.h"
#include "platform/ScanActivity.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const bool kRoot = ::geteuid() == 0;
uint uidOf(const char* user) {
    const struct passwd* pw = ::getpwnam(user);
    return pw ? pw->pw_uid : 65534;
}
// The user the action script runs as: scanbd's user, saned, whom the bus
// policy names. As root the test can take on any user; otherwise it is the
// test's own, which the test bus lets stand in for saned.
const uint kDaemonUid = kRoot ? uidOf("saned") : ::getuid();

// What the monitor in this process logs while it lives.
class MonitorLog {
  public:
    MonitorLog() {
        lines_ = &seen_;
        previous_ = qInstallMessageHandler(&MonitorLog::take);
    }
    ~MonitorLog() {
        qInstallMessageHandler(previous_);
        lines_ = nullptr;
    }
    bool contains(const QString& text) const { return seen_.join('\n').contains(text); }
    std::string text() const { return seen_.join('\n').toStdString(); }

  private:
    static void take(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (lines_) *lines_ << message;
    }
    static inline QStringList* lines_ = nullptr;
    QStringList seen_;
    QtMessageHandler previous_ = nullptr;
};

// The arguments that run program as user uid (with no other groups).
QStringList asUser(uint uid, const QString& program, const QStringList& arguments = {}) {
    const QString id = QString::number(uid);
    return QStringList{"--reuid=" + id, "--regid=" + id, "--clear-groups", program} + arguments;
}

// One of the tests' bus programs, run as another user on the test bus, and
// what it has printed so far.
class BusHelper {
  public:
    BusHelper(uint uid, const char* program) {
        process_.start("setpriv", asUser(uid,
                                         QString::fromStdString(testsupport::binaryDir()) +
                                             "/tests/monitor/" + program,
                                         {systemBus().address()}));
    }
    bool started() { return process_.waitForStarted(); }
    // Waits until it has printed what (false if it ends first).
    bool says(const char* what) {
        return QTest::qWaitFor(
                   [&] {
                       read();
                       return said_.contains(what) || process_.state() == QProcess::NotRunning;
                   },
                   20000) &&
               said_.contains(what);
    }
    const QByteArray& said() {
        read();
        return said_;
    }
    std::string text() {
        return said().toStdString() + process_.readAllStandardError().toStdString();
    }
    void write(const char* line) { process_.write(line); }
    // Closes its input, which ends it.
    bool finish() {
        process_.closeWriteChannel();
        return process_.waitForFinished(20000);
    }

  private:
    void read() { said_ += process_.readAllStandardOutput(); }
    QProcess process_;
    QByteArray said_;
};

class ScanbdHandOver : public ::testing::Test {
  protected:
    ScanbdHandOver()
        : stub(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())),
          activity(*platform::folders::runtime()),
          core({stub.program(), 15s, 20ms}, activity) {}

    void SetUp() override {
        ASSERT_FALSE(systemBus().address().isEmpty()) << "dbus-daemon did not start";
        connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            systemBus().address(),
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        ASSERT_TRUE(connection->isConnected());
        seat = std::make_unique<SeatOnBus>(::getuid());  // the test's user is at the seat
        listen({kDaemonUid});
    }
    void TearDown() override {
        listener.reset();
        seat.reset();
        if (connection) QDBusConnection::disconnectFromBus(connection->name());
    }

    void listen(QSet<uint> allowed) {
        listener = std::make_unique<monitor::ScanbdListener>(
            *connection, monitor::ButtonTable::defaults(), allowed);
        listener->setSessionCheck([this] { return sessionActive; });
        QObject::connect(listener.get(), &monitor::ScanbdListener::waiting, &core,
                         [this] { ++waitsHeld; });
        ASSERT_TRUE(listener->start());
        listener->attach(core);
    }

    // Runs the installed action script the way scanbd does, as user uid.
    std::unique_ptr<QProcess> startScript(const QString& action, uint uid = kDaemonUid,
                                          const QString& timeLimit = "30",
                                          const QString& acceptLimit = "1") {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env;
        env.insert("PATH", "/usr/sbin:/usr/bin:/sbin:/bin");
        env.insert("SCANBD_ACTION", action);
        env.insert("SCANBD_DEVICE", "pelorix:libusb:001:004");
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus().address());
        env.insert("HOTKEY_MONITOR",
                   QString::fromStdString(testsupport::binaryDir()) + "/hotkey-monitor");
        env.insert("HOTKEY_SCAN_TIMEOUT", timeLimit);
        env.insert("HOTKEY_ACCEPT_TIMEOUT", acceptLimit);
        p->setProcessEnvironment(env);
        const QString script = QString::fromStdString(testsupport::binaryDir()) +
                               "/contrib/scanbd/hotkey-q9x3-session.script";
        if (uid != ::geteuid()) {
            p->start("setpriv", asUser(uid, script));
        } else {
            p->start(script, {});
        }
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
    // Spins the event loop (the monitor lives in it) until the script ends.
    int finish(QProcess& p, int timeoutMs = 20000) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, timeoutMs))
            << p.readAllStandardError().toStdString();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    ProgramStub stub;
    platform::ScanActivity activity;
    monitor::Monitor core;
    std::unique_ptr<QDBusConnection> connection;
    std::unique_ptr<monitor::ScanbdListener> listener;
    std::unique_ptr<SeatOnBus> seat;
    bool sessionActive = true;
    int waitsHeld = 0;  // Wait calls the monitor holds until their function ends
};

TEST_F(ScanbdHandOver, EachButtonStartsTheProgramOnceAndTheScriptReturnsAfterTheScan) {
    const struct {
        const char* action;
        const char* event;
    } cases[] = {
        {"scan", "{0006E0ED-4E5D-4AAE-9121-3AD3FF19092A}"},
        {"copy", "{0006E0EE-4E5D-4AAE-9121-3AD3FF19092A}"},
        {"ocr", "{0006E0EF-4E5D-4AAE-9121-3AD3FF19092A}"},
        {"email", "{0006E0F0-4E5D-4AAE-9121-3AD3FF19092A}"},
    };
    int count = 0;
    for (const auto& c : cases) {
        auto script = startScript(c.action);
        EXPECT_EQ(finish(*script), 0) << c.action;
        ++count;
        ASSERT_EQ(stub.launches(), count) << c.action;
        const auto env = stub.takeNewLaunch();
        EXPECT_EQ(env.value("HOTKEY_LAUNCH_DEVICE"), "Pelorix Q9X3");
        EXPECT_EQ(env.value("HOTKEY_LAUNCH_EVENT"), c.event) << c.action;
    }
}

TEST_F(ScanbdHandOver, PressesFromOtherUsersAreIgnored) {
    // As root: an ordinary user, whom the bus policy stops, and scanbd's
    // user when the monitor is told another one is scanbd's (the monitor's
    // own check). Otherwise only the latter, with the test's own user.
    struct Case {
        const char* what;
        uint caller;
        QSet<uint> daemonUsers;
        int status;
        QString said;    // by the script, when it says anything
        QString logged;  // by the monitor, when it logs anything
    };
    std::vector<Case> cases;
    if (kRoot) cases.push_back({"nobody", uidOf("nobody"), {kDaemonUid}, 2, "lets only root", {}});
    cases.push_back(
        {"not the monitor's scanbd user",
         kDaemonUid,
         {kDaemonUid + 1},
         2,
         {},
         QCoreApplication::translate("hotkey-monitor", "hotkey-monitor: press from uid %1 ignored")
             .arg(kDaemonUid)});
    if (kRoot) cases.push_back({"root", 0, {kDaemonUid + 1}, 0, {}, {}});

    int launches = 0;
    for (const Case& c : cases) {
        listener.reset();
        listen(c.daemonUsers);
        const MonitorLog log;
        auto script = startScript("scan", c.caller);
        EXPECT_EQ(finish(*script), c.status) << c.what;
        const QByteArray said = script->readAllStandardError();
        if (!c.said.isEmpty()) {
            EXPECT_TRUE(said.contains(c.said.toUtf8())) << c.what << ": " << said.toStdString();
        }
        if (!c.logged.isEmpty()) {
            EXPECT_TRUE(log.contains(c.logged)) << c.what << ": " << log.text();
        }
        if (c.status == 0) ++launches;
        EXPECT_EQ(stub.launches(), launches) << c.what;
    }
}

TEST_F(ScanbdHandOver, AnInactiveSessionLeavesThePressToTheActiveOne) {
    sessionActive = false;
    auto script = startScript("scan");
    EXPECT_EQ(finish(*script), 2);
    EXPECT_EQ(stub.launches(), 0);
}

TEST_F(ScanbdHandOver, AnUnknownActionStartsNothingAndReleasesTheScriptAtOnce) {
    auto script = startScript("preview");
    EXPECT_EQ(finish(*script), 0);
    EXPECT_EQ(stub.launches(), 0);
}

TEST_F(ScanbdHandOver, TheScriptWaitsForTheEndOfTheScanAndPressesMeanwhileStartNothing) {
    stub.hold();
    auto first = startScript("scan");
    ASSERT_TRUE(QTest::qWaitFor([&] { return activity.state().busy; }, 10000));
    auto second = startScript("copy");  // during the scan

    auto third = startScript("ocr");
    // Each has been taken up and its Wait call is held: the stub is started
    // once only.
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitsHeld == 3; }, 20000)) << waitsHeld;
    EXPECT_EQ(third->state(), QProcess::Running);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(second->state(), QProcess::Running);

    stub.release();
    EXPECT_EQ(finish(*first), 0);
    EXPECT_EQ(finish(*second), 0);
    EXPECT_EQ(finish(*third), 0);
    EXPECT_FALSE(activity.state().busy);
    EXPECT_EQ(stub.launches(), 1);
}

// Bad numbers in the settings for the time limits fall back to the
// default, or to their bound, with a line in the log: the script still
// waits for the end of the scan instead of letting scanbd take the scanner
// back while it runs.
TEST_F(ScanbdHandOver, BadTimeLimitsFallBackAndTheScriptStillWaitsForTheScan) {
    struct Case {
        QString scan, accept, logged;
    };
    const Case cases[] = {
        {"5m", "1", "HOTKEY_SCAN_TIMEOUT=5m is not a whole number of seconds; using 300"},
        {"inf", "1", "HOTKEY_SCAN_TIMEOUT=inf is not a whole number of seconds; using 300"},
        {"1e300", "1", "HOTKEY_SCAN_TIMEOUT=1e300 is not a whole number of seconds; using 300"},
        {"-5", "1", "HOTKEY_SCAN_TIMEOUT=-5 is not a whole number of seconds; using 300"},
        {"99999999999999999999", "1", "is more than 86400 seconds; using 86400"},
        {"30", "1e300", "HOTKEY_ACCEPT_TIMEOUT=1e300 is not a whole number of seconds; using 10"},
        {"30", "99999999999999999999", "is more than 600 seconds; using 600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.scan + " " + c.accept).toStdString());
        stub.hold();
        const int held = waitsHeld;
        auto script = startScript("scan", kDaemonUid, c.scan, c.accept);
        // The scan runs and the script waits for its end.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return waitsHeld > held || script->state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(script->state(), QProcess::Running)
            << script->readAllStandardError().toStdString();
        stub.release();
        EXPECT_EQ(finish(*script), 0);
        EXPECT_TRUE(script->readAllStandardError().contains(c.logged.toUtf8()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !core.busy(); }, 10000));
    }
}

TEST_F(ScanbdHandOver, AnotherUserCannotAnswerThePressInTheSessionsPlace) {
    if (!kRoot) GTEST_SKIP() << "needs root to act as a second user";
    // Another user takes the monitor's name before the session's monitor
    // and answers every press at once, as if the scan had ended.
    listener.reset();
    BusHelper forger(uidOf("nobody"), "monitor_forged_answers");
    ASSERT_TRUE(forger.started());
    ASSERT_TRUE(forger.says("ready")) << forger.text();
    EXPECT_TRUE(forger.said().contains("name: owner")) << forger.text();

    // The session's monitor queues behind it; the forger's calls on it are
    // refused by the bus.
    listen({kDaemonUid});
    stub.hold();
    auto script = startScript("scan", kDaemonUid, "60", "20");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return activity.state().busy || script->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(script->state(), QProcess::Running) << "the forged answer ended the hand-over";
    EXPECT_FALSE(forger.said().contains("called")) << "the script asked the other user's monitor";

    BusHelper again(uidOf("nobody"), "monitor_forged_answers");  // now that the monitor is there
    ASSERT_TRUE(again.started());
    ASSERT_TRUE(again.says("ready")) << again.text();
    EXPECT_TRUE(again.said().contains("press: org.freedesktop.DBus.Error.AccessDenied"))
        << again.text();
    EXPECT_TRUE(again.said().contains("wait: org.freedesktop.DBus.Error.AccessDenied"))
        << again.text();
    EXPECT_TRUE(again.finish());

    // The session's own monitor still ends it, once the scan has ended.
    EXPECT_EQ(script->state(), QProcess::Running);
    stub.release();
    EXPECT_EQ(finish(*script), 0);
    EXPECT_EQ(stub.launches(), 1);
    EXPECT_FALSE(forger.said().contains("called")) << forger.text();
    EXPECT_TRUE(forger.finish());
}

TEST_F(ScanbdHandOver, TheMonitorOfTheUserAtTheSeatAnswersThroughTheBusPolicy) {
    if (!kRoot) GTEST_SKIP() << "needs root to act as the desktop user";
    // The desktop user at the seat is "daemon", with a monitor of its own;
    // root's monitor (the test's) is asked only after it.
    const uint desktopUser = uidOf("daemon");
    seat.reset();
    seat = std::make_unique<SeatOnBus>(desktopUser);

    BusHelper session(desktopUser, "monitor_session_listener");
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.says("ready")) << session.text();

    auto script = startScript("copy", kDaemonUid, "60", "20");
    ASSERT_TRUE(session.says("pressed 2")) << session.text();
    // The script asks one monitor at a time and stops at the first that
    // takes the press, so root's was not asked before.
    EXPECT_EQ(stub.launches(), 0) << "root's monitor was asked first";
    ASSERT_TRUE(session.says("waiting")) << session.text();
    EXPECT_EQ(script->state(), QProcess::Running);

    session.write("finish\n");
    EXPECT_EQ(finish(*script), 0);
    EXPECT_EQ(stub.launches(), 0);
    EXPECT_TRUE(session.finish());
}

// The monitor that took the press leaves while the scan runs. Another
// monitor of the session, which sees the program's function still running,
// holds the press in its place: the script waits for the end of the scan.
// Without one nobody holds the press, and the wait ends at once, long
// before the time limit.
TEST_F(ScanbdHandOver, AMonitorThatLeavesMidScanEndsTheWaitWhenNoMonitorHoldsThePress) {
    for (const bool another : {true, false}) {
        SCOPED_TRACE(another ? "another monitor" : "no other monitor");
        if (!connection) {
            connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
                systemBus().address(), QStringLiteral("leaving-monitor")));
            ASSERT_TRUE(connection->isConnected());
            listen({kDaemonUid});
        }
        // A second monitor of the same session, on a connection of its own.
        std::unique_ptr<QDBusConnection> otherBus;
        std::unique_ptr<monitor::ScanbdListener> other;
        if (another) {
            otherBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
                systemBus().address(), QStringLiteral("other-monitor")));
            ASSERT_TRUE(otherBus->isConnected());
            other = std::make_unique<monitor::ScanbdListener>(
                *otherBus, monitor::ButtonTable::defaults(), QSet<uint>{kDaemonUid});
            other->setSessionCheck([] { return true; });
            ASSERT_TRUE(other->start());
            other->attach(core);
        }
        stub.hold();
        const int held = waitsHeld;
        auto script = startScript("scan", kDaemonUid, "600");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return (waitsHeld > held && activity.state().busy) ||
                       script->state() == QProcess::NotRunning;
            },
            20000));
        ASSERT_EQ(script->state(), QProcess::Running);
        // The monitor's process ends: its connection goes, with no reply.
        listener.reset();
        const QString name = connection->name();
        connection.reset();
        QDBusConnection::disconnectFromBus(name);
        if (another) {
            // The scan still runs, and the script waits for it.
            int otherWaits = 0;
            QObject::connect(other.get(), &monitor::ScanbdListener::waiting, &core,
                             [&] { ++otherWaits; });
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return otherWaits > 0 || script->state() == QProcess::NotRunning; }, 20000));
            EXPECT_EQ(script->state(), QProcess::Running);
            stub.release();
            EXPECT_EQ(finish(*script), 0);
        } else {
            EXPECT_EQ(finish(*script), 4);
            EXPECT_TRUE(activity.state().busy);  // ended while the scan runs
            EXPECT_TRUE(script->readAllStandardError().contains("no monitor holds the press"));
            stub.release();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !core.busy(); }, 10000));
        if (other) {
            other.reset();
            const QString otherName = otherBus->name();
            otherBus.reset();
            QDBusConnection::disconnectFromBus(otherName);
        }
    }
}

TEST_F(ScanbdHandOver, TheScriptGivesUpAtItsTimeLimit) {
    stub.hold();
    auto script = startScript("email", kDaemonUid, "1");
    EXPECT_EQ(finish(*script), 1);
    EXPECT_TRUE(activity.state().busy);  // the scan still runs
    stub.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !core.busy(); }, 10000));
}

}  // namespace
