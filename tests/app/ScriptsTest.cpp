// tools/hotkey-press and the scanbd action script, with a stub program that
// records the launch variables it was started with; the start of the panel
// beside the real button monitor (scripts/with-monitor.sh).
#include "Sandbox.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

class Scripts : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = QString::fromStdString(testsupport::sandbox()) + "/scripts";
        QDir(dir_).removeRecursively();
        QDir().mkpath(dir_);
        stub_ = dir_ + "/program";
        QFile f(stub_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "#!/bin/sh\nprintf '%s\\n%s\\n' \"$HOTKEY_LAUNCH_DEVICE\" \"$HOTKEY_LAUNCH_EVENT\" "
            "> \"$0.out\"\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    int run(const QString& script, const QStringList& args, const QStringList& vars = {}) {
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("HOTKEY_PROGRAM", stub_);
        env.insert("HOTKEY_ACCEPT_TIMEOUT", "0");  // the stub runs no function
        for (const QString& v : vars) env.insert(v.section('=', 0, 0), v.section('=', 1));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir_);
        p.start(QString::fromStdString(testsupport::sourceDir()) + "/" + script, args);
        EXPECT_TRUE(p.waitForFinished(10000));
        return p.exitCode();
    }
    // Starts scanbd's direct script for a press of "scan", as root would for
    // this user, with program as the function and runtime as the user's
    // folder; the variables in more are set in order, a later one winning.
    void startDirectScript(QProcess& p, const QString& program, const QString& runtime,
                           const QList<QPair<QString, QString>>& more) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("HOTKEY_PROGRAM", program);
        env.insert("HOTKEY_USER", QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name));
        env.insert("HOTKEY_RUNTIME_DIR", runtime);
        env.insert("SCANBD_ACTION", "scan");
        for (const auto& [name, value] : more) env.insert(name, value);
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString(testsupport::sourceDir()) +
                "/contrib/scanbd/hotkey-q9x3-direct.script");
    }
    // The device and event the stub was started with, once it has run.
    QStringList launched(bool wait = true) {
        QFile out(stub_ + ".out");
        if (wait) (void)QTest::qWaitFor([&] { return out.size() > 0; }, 5000);
        if (!out.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(out.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QString dir_, stub_;
};

const QString kScan = "{0006E0ED-4E5D-4AAE-9121-3AD3FF19092A}";
const QString kOcr = "{0006E0EF-4E5D-4AAE-9121-3AD3FF19092A}";
const QString kEmail = "{0006E0F0-4E5D-4AAE-9121-3AD3FF19092A}";

}  // namespace

TEST_F(Scripts, HotkeyPressStartsTheProgramForAButton) {
    struct Case {
        QStringList args;
        QStringList launch;
    };
    const std::vector<Case> cases{
        {{"3"}, {"Pelorix Q9X3", kOcr}},
        {{"1", "Other Scanner"}, {"Other Scanner", kScan}},
        {{"5", "Pelorix Q9X3", "{unknown}"}, {"Pelorix Q9X3", "{unknown}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QFile::remove(stub_ + ".out");
        EXPECT_EQ(run("tools/hotkey-press", c.args), 0);
        EXPECT_EQ(launched(), c.launch);
    }
    QFile::remove(stub_ + ".out");
    EXPECT_EQ(run("tools/hotkey-press", {"5"}), 2);
    EXPECT_EQ(run("tools/hotkey-press", {}), 2);
    EXPECT_TRUE(launched(false).isEmpty());
}

TEST_F(Scripts, TheScanbdActionStartsTheButtonsLaunchWithoutRunningItsValues) {
    const QString me = QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name);
    const QString hostile = "$(touch pwned)`touch pwned2`;touch pwned3";
    struct Case {
        QString action, user;
        QStringList launch;
    };
    const std::vector<Case> cases{
        {"scan", me, {"Pelorix Q9X3", kScan}},
        {"email", me, {"Pelorix Q9X3", kEmail}},
        {"e-mail", me, {"Pelorix Q9X3", kEmail}},
        {"scan;touch pwned4", me, {}},
        {"Scan", me, {}},
        {"ocr", "$(touch pwned5)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action.toStdString());
        QFile::remove(stub_ + ".out");
        EXPECT_EQ(
            run("contrib/scanbd/hotkey-q9x3-direct.script", {},
                {"SCANBD_ACTION=" + c.action, "SCANBD_DEVICE=" + hostile, "HOTKEY_USER=" + c.user}),
            0);
        EXPECT_EQ(launched(!c.launch.isEmpty()), c.launch);
    }
    for (const char* f : {"pwned", "pwned2", "pwned3", "pwned4", "pwned5"})
        EXPECT_FALSE(QFile::exists(dir_ + "/" + f)) << f;
}

namespace {

// The session's button monitor holds this lock while it runs. It is looked up
// in /proc/locks: a probe that took the lock itself, even for a moment, could
// make a monitor starting just then end as the session's second one.
bool monitorRuns() {
    const QString lock = *platform::folders::runtime() + "/monitor.lock";
    struct stat st {};
    if (::stat(QFile::encodeName(lock).constData(), &st) != 0) return false;
    const QByteArray key = QStringLiteral(" %1:%2:%3 ")
                               .arg(major(st.st_dev), 2, 16, QChar('0'))
                               .arg(minor(st.st_dev), 2, 16, QChar('0'))
                               .arg(st.st_ino)
                               .toLatin1();
    QFile locks("/proc/locks");
    return locks.open(QIODevice::ReadOnly) && locks.readAll().contains(key);
}

class WithMonitor : public Scripts {
  protected:
    void SetUp() override {
        Scripts::SetUp();
        ASSERT_TRUE(platform::folders::runtime());
        // A panel that waits until the session's monitor runs, says whether
        // it saw one and ends with status 3. It looks for the monitor's lock
        // without taking it, for the reason given at monitorRuns().
        QFile f(stub_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(
            "#!/bin/bash\n"
            "held() {\n"
            "  local d i\n"
            "  d=$(stat -c %d \"$MONITOR_LOCK\" 2>/dev/null) || return 1\n"
            "  i=$(stat -c %i \"$MONITOR_LOCK\")\n"
            "  grep -q \" $(printf '%02x:%02x:%s' $(((d >> 8) & 0xfff)) \\\n"
            "    $(((d & 0xff) | ((d >> 12) & 0xfff00))) \"$i\") \" /proc/locks\n"
            "}\n"
            "for i in $(seq 600); do\n"
            "  held && { echo monitor >\"$0.out\"; exit 3; }\n"
            "  sleep 0.1\n"
            "done\n"
            "echo none >\"$0.out\"; exit 3\n");
        f.close();
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("MONITOR_LOCK", *platform::folders::runtime() + "/monitor.lock");
        // No system bus: the monitor reads the sensors only.
        env_.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + dir_ + "/no-bus");
    }
    void TearDown() override {
        if (first_.state() != QProcess::NotRunning) {
            first_.terminate();
            first_.waitForFinished(10000);
        }
    }
    QString monitor() const {
        return QString::fromStdString(testsupport::binaryDir()) + "/hotkey-monitor";
    }
    int runWithMonitor() {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QString::fromStdString(testsupport::sourceDir()) + "/scripts/with-monitor.sh",
                {monitor(), stub_});
        EXPECT_TRUE(p.waitForFinished(120000));
        return p.exitCode();
    }
    QProcessEnvironment env_;
    QProcess first_;
};

}  // namespace

TEST_F(WithMonitor, ThePanelStartsWithTheMonitorWhichEndsWithIt) {
    ASSERT_FALSE(monitorRuns());
    EXPECT_EQ(runWithMonitor(), 3);
    EXPECT_EQ(launched(), QStringList{"monitor"});
    EXPECT_FALSE(monitorRuns());
}

TEST_F(WithMonitor, AMonitorThatRanBeforeIsLeftRunning) {
    first_.setProcessEnvironment(env_);
    first_.setProcessChannelMode(QProcess::ForwardedChannels);
    first_.start(monitor());
    ASSERT_TRUE(QTest::qWaitFor([] { return monitorRuns(); }, 60000));
    EXPECT_EQ(runWithMonitor(), 3);
    EXPECT_EQ(launched(), QStringList{"monitor"});
    EXPECT_EQ(first_.state(), QProcess::Running);
    EXPECT_TRUE(monitorRuns());
}

namespace {

// A program that runs one function: it marks the user's scan activity busy
// (as the program does) and idle again once the test releases it.
QString writeFunctionStub(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "#!/bin/sh\n"
        "a=\"$XDG_RUNTIME_DIR/HotKey_Q9X3/scan-activity\"\n"
        "echo \"busy 1 $$\" > \"$a.new\" && mv \"$a.new\" \"$a\"\n"
        "while [ ! -e \"$XDG_RUNTIME_DIR/release\" ]; do sleep 0.05; done\n"
        "echo \"idle 1 $$\" > \"$a.new\" && mv \"$a.new\" \"$a\"\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

}  // namespace

// Bad numbers for the time limits fall back to the default, or are clamped,
// each with a line in the log; the script still waits for the function's
// end, whatever the number looked like.
TEST_F(Scripts, TheDirectScriptTakesBadTimeLimitsCalmly) {
    const QString runtime = dir_ + "/runtime";
    const QString program = writeFunctionStub(dir_ + "/function");
    struct Case {
        QString variable, value, logged;
    };
    const Case cases[] = {
        {"HOTKEY_SCAN_TIMEOUT", "5m", "is not a whole number of seconds; using 300"},
        {"HOTKEY_SCAN_TIMEOUT", "-5", "is not a whole number of seconds; using 300"},
        {"HOTKEY_SCAN_TIMEOUT", "99999999999999999999", "is more than 86400 seconds"},
        {"HOTKEY_SCAN_TIMEOUT", "0", "is less than 1 seconds; using 1"},
        {"HOTKEY_ACCEPT_TIMEOUT", "1e300", "is not a whole number of seconds; using 10"},
        {"HOTKEY_ACCEPT_TIMEOUT", "99999999999999999999", "is more than 600 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.variable + "=" + c.value).toStdString());
        QDir(runtime).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(runtime + "/HotKey_Q9X3"));
        QProcess p;
        startDirectScript(p, program, runtime,
                          {{"HOTKEY_ACCEPT_TIMEOUT", "30"}, {c.variable, c.value}});
        ASSERT_TRUE(p.waitForStarted());
        const auto activity = [&] {
            QFile f(runtime + "/HotKey_Q9X3/scan-activity");
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return activity().startsWith("busy"); }, 10000));
        QFile release(runtime + "/release");
        ASSERT_TRUE(release.open(QIODevice::WriteOnly));
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);  // the function ended: not the time limit
        EXPECT_TRUE(activity().startsWith("idle"));
        const QString said = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(said.contains(c.variable + "=" + c.value + " " + c.logged))
            << said.toStdString();
    }
}

// The scan activity file lies in the desktop user's folder: a FIFO or a link
// to an endless device there does not hold the root-run script, which then
// ends as for a press no function took up.
TEST_F(Scripts, TheDirectScriptReadsOnlyARegularActivityFile) {
    const QString runtime = dir_ + "/runtime";
    const QString activity = runtime + "/HotKey_Q9X3/scan-activity";
    const std::function<bool()> plants[] = {
        [&] { return ::mkfifo(QFile::encodeName(activity).constData(), 0600) == 0; },
        [&] { return QFile::link("/dev/zero", activity); },
    };
    for (const auto& plant : plants) {
        QDir(runtime).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(runtime + "/HotKey_Q9X3"));
        ASSERT_TRUE(plant());
        QFile::remove(stub_ + ".out");
        QProcess p;
        startDirectScript(p, stub_, runtime, {{"HOTKEY_ACCEPT_TIMEOUT", "1"}});
        ASSERT_TRUE(p.waitForStarted());
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(launched(), QStringList({"Pelorix Q9X3", kScan}));
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
    }
}
