#include "PrivateBus.h"
#include "ProgramStub.h"
#include "Sandbox.h"
#include "monitor/ButtonTable.h"
#include "monitor/Monitor.h"
#include "monitor/ScanbdBridge.h"
#include "platform/Folders.h"
#include "platform/ScanActivity.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Sees the presses on the bus, as any user could.
class PressSpy : public QObject {
    Q_OBJECT
  public:
    QStringList tokens;
  public slots:
    void onPress(const QString&, const QString&, const QString& token) { tokens << token; }
};

const bool kRoot = ::geteuid() == 0;
uint uidOf(const char* user) {
    const struct passwd* pw = ::getpwnam(user);
    return pw ? pw->pw_uid : 65534;
}
// The user the action script runs as: scanbd's user. As root the test can
// take on any user the bus knows; otherwise it is the test's own.
const uint kDaemonUid = kRoot ? uidOf("daemon") : ::getuid();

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
        listen({kDaemonUid});
    }
    void TearDown() override {
        listener.reset();
        if (connection) QDBusConnection::disconnectFromBus(connection->name());
    }

    void listen(QSet<uint> allowed) {
        listener = std::make_unique<monitor::ScanbdListener>(
            *connection, monitor::ButtonTable::defaults(), allowed);
        listener->setSessionCheck([this] { return sessionActive; });
        ASSERT_TRUE(listener->start());
        QObject::connect(
            listener.get(), &monitor::ScanbdListener::pressed, &core,
            [this](int b, const QString& d, const QString& t) { core.press(b, d, t); });
        QObject::connect(&core, &monitor::Monitor::finished, listener.get(),
                         &monitor::ScanbdListener::reportFinished);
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
            const QString id = QString::number(uid);
            p->start("setpriv", {"--reuid=" + id, "--regid=" + id, "--clear-groups", script});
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
    bool sessionActive = true;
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
    // As root: an ordinary user sends the press. Otherwise the test's own
    // user is made a stranger by naming another one as scanbd's.
    uint stranger = kDaemonUid;
    if (kRoot)
        stranger = uidOf("nobody");
    else
        listen({kDaemonUid + 1});
    auto script = startScript("scan", stranger);
    EXPECT_EQ(finish(*script), 2);  // nobody took the press up
    EXPECT_EQ(stub.launches(), 0);

    if (kRoot) {  // root is always trusted
        auto asRoot = startScript("copy", 0);
        EXPECT_EQ(finish(*asRoot), 0);
        EXPECT_EQ(stub.launches(), 1);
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

    // Another program on the bus claims the scans have finished.
    QDBusConnection other = QDBusConnection::connectToBus(systemBus().address(), "spoofer");
    PressSpy spy;
    ASSERT_TRUE(other.connect(QString(), monitor::scanbd::kPath, monitor::scanbd::kInterface,
                              "Press", &spy, SLOT(onPress(QString, QString, QString))));
    auto third = startScript("ocr");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.tokens.isEmpty(); }, 10000));
    for (const QString& token : spy.tokens) {
        QDBusMessage fake = QDBusMessage::createSignal(monitor::scanbd::kPath,
                                                       monitor::scanbd::kInterface, "Finished");
        fake << token;
        other.send(fake);
    }
    QTest::qWait(300);  // time enough to return too early
    EXPECT_EQ(third->state(), QProcess::Running);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(second->state(), QProcess::Running);

    stub.release();
    EXPECT_EQ(finish(*first), 0);
    EXPECT_EQ(finish(*second), 0);
    EXPECT_EQ(finish(*third), 0);
    QDBusConnection::disconnectFromBus("spoofer");
    EXPECT_FALSE(activity.state().busy);
    EXPECT_EQ(stub.launches(), 1);
}

TEST_F(ScanbdHandOver, AnotherUserCannotAnswerThePressInTheSessionsPlace) {
    if (!kRoot) GTEST_SKIP() << "needs root to act as a second user";
    sessionActive = false;  // the monitor keeps still until the forger has spoken
    QDBusConnection watcher = QDBusConnection::connectToBus(systemBus().address(), "watcher");
    PressSpy spy;
    ASSERT_TRUE(watcher.connect(QString(), monitor::scanbd::kPath, monitor::scanbd::kInterface,
                                "Press", &spy, SLOT(onPress(QString, QString, QString))));
    auto script = startScript("scan", kDaemonUid, "60", "60");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.tokens.isEmpty(); }, 20000));
    const QString token = spy.tokens.first();

    // Another user reads the token off the bus and answers first.
    QProcess forger;
    const QString nobody = QString::number(uidOf("nobody"));
    forger.start("setpriv", {"--reuid=" + nobody, "--regid=" + nobody, "--clear-groups",
                             QString::fromStdString(testsupport::binaryDir()) +
                                 "/tests/monitor/monitor_forged_answers",
                             systemBus().address(), token});
    ASSERT_TRUE(forger.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return forger.canReadLine() || !forger.isOpen() ||
                   forger.state() == QProcess::NotRunning;
        },
        20000));
    ASSERT_EQ(forger.readLine().trimmed(), "sent") << forger.readAllStandardError().toStdString();

    // The script must have turned both answers down, and still wait.
    QByteArray log;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            log += script->readAllStandardError();
            return script->state() == QProcess::NotRunning ||
                   (log.contains("Finished from") && log.contains(" ignored"));
        },
        20000));
    EXPECT_EQ(script->state(), QProcess::Running) << "the forged answers ended the hand-over";
    EXPECT_TRUE(log.contains("Accepted from")) << log.toStdString();
    EXPECT_TRUE(log.contains("(uid " + nobody.toUtf8() + ") ignored")) << log.toStdString();
    forger.closeWriteChannel();
    EXPECT_TRUE(forger.waitForFinished(20000));

    // The session's own monitor still ends it.
    listener->reportAccepted(token);
    listener->reportFinished({token});
    EXPECT_EQ(finish(*script), 0);
    QDBusConnection::disconnectFromBus("watcher");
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

#include "ScanbdHandOverTest.moc"
