// The real scanbd (Debian's package) against the simulated Pelorix Q9X3, with
// the project's configuration lines and action scripts, on a private
// system-like bus: a button press makes scanbd run our script, the real
// program scans and writes its file, and scanbd takes the scanner back.

#include "../profiles/StubCalls.h"
#include "PelorixDevice.h"
#include "PrivateBus.h"
#include "RealProgram.h"
#include "SandboxQt.h"
#include "StoredSettings.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

using testsupport::PelorixDevice;

namespace {

using testsupport::qt::sandboxPath;

QString readText(const QString& path) {
    return QString::fromUtf8(testsupport::readFile(path));
}

void writeText(const QString& path, const QString& text) {
    testsupport::writeFile(path, text.toUtf8());
}

void store(const QString& section, std::initializer_list<std::pair<const char*, int>> values) {
    for (const auto& [name, value] : values)
        testsupport::storeDword(section, QString::fromLatin1(name),
                                static_cast<std::uint32_t>(value));
}

// The device section as a user installs it: the project's file with its
// filter set to the SANE device name, as the file asks.
QString deviceSection(const QString& file, const QString& script) {
    QString text = readText(file);
    EXPECT_FALSE(text.isEmpty()) << file.toStdString();
    static const QRegularExpression deviceFilter(R"re((device \w+ \{\s*filter\s*=\s*)"[^"]*")re");
    EXPECT_TRUE(text.contains(deviceFilter));
    text.replace(deviceFilter, R"re(\1"^pelorix:.*$")re");
    if (!script.isEmpty())
        text.replace(QRegularExpression(R"(script\s*=\s*"[^"]*")"), "script = \"" + script + "\"");
    return text;
}

class ScanbdRoute : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef HOTKEY_TEST_HOOKS
        GTEST_SKIP() << "the program's trace hook is not built (-DHOTKEY_TEST_HOOKS=ON)";
#endif
        scanbd_ = QStandardPaths::findExecutable("scanbd", {"/usr/sbin", "/usr/local/sbin"});
        if (scanbd_.isEmpty()) GTEST_SKIP() << "scanbd is not installed (scripts/deps.sh --test)";
        ASSERT_FALSE(systemBus().address().isEmpty());
        stubcalls::useStubsOnPath();
        store("Setting", {{"File", 0}, {"Copy", 2}});
        store("File", {{"Filetype", 0}, {"Imagequality", 0}});
        me_ = QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name);
        // 50 dpi A4 takes a few seconds: longer than scanbd waits before it
        // takes the scanner back.
        device_.setPace(200);
        dir_ = sandboxPath("scanbd");
        QDir().mkpath(dir_);
    }

    void TearDown() override {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            daemon_.waitForFinished(20000);
        }
        if (monitor_.state() != QProcess::NotRunning) {
            monitor_.terminate();
            monitor_.waitForFinished(10000);
        }
        if (HasFailure()) std::cerr << "scanbd said:\n" << log().toStdString() << "\n";
    }

    // scanbd in the foreground on the private bus, as this test's user, with
    // only our device section; ready once it polls the buttons.
    void startScanbd(const QString& section) {
        const QString group = QString::fromLocal8Bit(::getgrgid(::getgid())->gr_name);
        writeText(dir_ + "/hotkey.conf", section);
        writeText(dir_ + "/scanbd.conf", QStringLiteral(R"(global {
  debug = true
  debug-level = 7
  user = %1
  group = %2
  saned = "/usr/sbin/saned"
  saned_opt = {}
  saned_env = {}
  scriptdir = %3
  timeout = 250
  pidfile = "%3/scanbd.pid"
  environment {
    device = "SCANBD_DEVICE"
    action = "SCANBD_ACTION"
  }
  multiple_actions = true
}
include(%3/hotkey.conf)
)")
                                             .arg(me_, group, dir_));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus().address());
        daemon_.setProcessEnvironment(env);
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        daemon_.setStandardOutputFile(dir_ + "/scanbd.log");
        // Line by line, so that the log is whole whenever we look.
        daemon_.start("stdbuf", {"-oL", "-eL", scanbd_, "-f", "-c", dir_ + "/scanbd.conf"});
        ASSERT_TRUE(daemon_.waitForStarted());
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return device_.count("sensor scan 0") >= 2 || daemon_.state() == QProcess::NotRunning;
        })) << log().toStdString();
        ASSERT_EQ(daemon_.state(), QProcess::Running) << log().toStdString();
    }

    QString log() const {
        return readText(dir_ + "/scanbd.log");
    }
    QStringList logLines(const QString& pattern) const {
        return log().split('\n').filter(QRegularExpression(pattern));
    }

    // A press of a button: held until scanbd's script has ended, released,
    // and scanbd back on the scanner and reading it.
    void pressAndWait(const std::string& button, int files) {
        const int scripts = logLines("child .* exited with status").size();
        device_.hold(button);
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return logLines("child .* exited with status").size() > scripts ||
                   daemon_.state() == QProcess::NotRunning;
        })) << log().toStdString();
        device_.release(button);
        ASSERT_EQ(daemon_.state(), QProcess::Running) << "scanbd died";
        EXPECT_EQ(program_->outputs().size(), files)
            << "the scan ended before the script: " << program_->outputs().join(' ').toStdString();
        const std::string event = "sensor " + button + " 0";
        const int reads = device_.count(event);
        ASSERT_TRUE(testsupport::waitUntil([&] { return device_.count(event) > reads; }))
            << "scanbd reads the buttons again";
    }

    // The device's events in order, by who did them: scanbd closes the
    // scanner, the program opens, scans and closes it, scanbd reopens it.
    void expectHandOverOfTheScanner(int scans) {
        EXPECT_EQ(device_.count("busy"), 0) << "nobody found the scanner taken";
        EXPECT_EQ(device_.count("end"), scans);
        std::string last;
        for (const std::string& what : device_.events()) {
            if (what == "open" || what == "close") last = what;
            if (what.rfind("start ", 0) == 0) {
                EXPECT_EQ(last, "open");
            }
        }
        EXPECT_EQ(last, "open") << "scanbd holds the scanner again";
    }

    // Scan, then Copy: each runs its function through the script of that
    // kind, which ends well, and the scanner is handed over and back each time.
    void pressScanAndCopy(const RealProgram& program, const QString& script) {
        pressAndWait("scan", 1);
        pressAndWait("copy", 2);
        EXPECT_EQ(program.dispatched(),
                  QStringList({"dispatch 1: CJFile", "dispatch 2: CJApplication"}))
            << program.trace().join('\n').toStdString();
        EXPECT_TRUE(program.messages().isEmpty()) << program.messages().join('\n').toStdString();
        EXPECT_EQ(
            logLines("child .*hotkey-q9x3-" + script + ".script exited with status: 0").size(), 2)
            << log().toStdString();
        expectHandOverOfTheScanner(2);
    }

    PelorixDevice device_;
    RealProgram* program_ = nullptr;
    QString scanbd_, me_, dir_;
    QProcess daemon_, monitor_;
};

// scanbd runs the session script, which hands the press to hotkey-monitor on
// the (private) system bus and waits until the program has scanned.
TEST_F(ScanbdRoute, TheSessionHandOverScansAndGivesTheScannerBack) {
    SeatOnBus seat(::getuid());
    RealProgram program;
    program_ = &program;
    testsupport::storeString("Monitor", "DaemonUser", me_);
    const QString build = QString::fromStdString(testsupport::binaryDir());
    const QString script = dir_ + "/hotkey-q9x3-session.script";
    ASSERT_TRUE(QFile::copy(build + "/contrib/scanbd/hotkey-q9x3-session.script", script));
    // scanbd passes the script none of its environment: the settings file.
    writeText(dir_ + "/hotkey-q9x3.env",
              QStringLiteral("HOTKEY_MONITOR=%1/hotkey-monitor\nDBUS_SYSTEM_BUS_ADDRESS=%2\n")
                  .arg(build, systemBus().address()));
    startScanbd(deviceSection(QString::fromStdString(testsupport::sourceDir()) +
                                  "/contrib/scanbd/hotkey-q9x3-session.conf.in",
                              script));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus().address());
    env.insert("LANGUAGE", "en");  // its log is read below
    monitor_.setProcessEnvironment(env);
    monitor_.start(build + "/hotkey-monitor", {"--program", program.wrapper()});
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            said += monitor_.readAllStandardError();
            return said.contains("watching the buttons");
        },
        60000));
    // While scanbd runs, it has the buttons.
    EXPECT_TRUE(said.contains("scanbd hand-over on, sensors off")) << said.toStdString();

    pressScanAndCopy(program, "session");
}

// scanbd runs the direct script, which starts the program itself and waits
// for its function to end: scanbd dies when it cannot take the scanner back.
TEST_F(ScanbdRoute, TheDirectScriptScansAndGivesTheScannerBack) {
    RealProgram program(true);
    program_ = &program;
    ASSERT_TRUE(QFile::copy(QString::fromStdString(testsupport::sourceDir()) +
                                "/contrib/scanbd/hotkey-q9x3-direct.script",
                            dir_ + "/hotkey-q9x3-direct.script"));
    writeText(dir_ + "/hotkey-q9x3.env",
              QStringLiteral("HOTKEY_PROGRAM=%1\nHOTKEY_USER=%2\nHOTKEY_RUNTIME_DIR=%3\n")
                  .arg(program.wrapper(), me_, qEnvironmentVariable("XDG_RUNTIME_DIR")));
    startScanbd(deviceSection(QString::fromStdString(testsupport::sourceDir()) +
                                  "/contrib/scanbd/hotkey-q9x3-direct.conf",
                              {}));

    pressScanAndCopy(program, "direct");
}

}  // namespace
