// The panel trusts its scan worker no more than a file from outside: the real
// HotKey_Q9X3 with a worker that speaks the protocol wrongly, one lie a row.
// Each lie ends the press as a device failure with its message, no file is
// written, the panel lives on, and the next press (a real worker) scans.
#include "Sandbox.h"
#include "platform/CRegSettings.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

const char* kScanEvent = "{0006E0ED-4E5D-4AAE-9121-3AD3FF19092A}";
const char* kBroken =
    "The scanner's driver sent a report the program cannot accept; the scan was stopped.";

struct Lie {
    const char* name;             // as the lying worker knows it
    const char* message;          // the English source of what the user is told, with its %1
    int stallSeconds;             // 0: the default
    const char* value = nullptr;  // the %1 of message
    // What the user is told, in the user's language.
    QString shown() const {
        const QString text = QCoreApplication::translate("UserText", message);
        return value ? text.arg(QString::fromLatin1(value)) : text;
    }
};

std::ostream& operator<<(std::ostream& out, const Lie& lie) {
    return out << lie.name;
}

class LyingWorker : public ::testing::TestWithParam<Lie> {
  protected:
    void SetUp() override {
#ifndef HOTKEY_TEST_HOOKS
        GTEST_SKIP() << "the program's trace hook is not built (-DHOTKEY_TEST_HOOKS=ON)";
#endif
        const QString sandbox = QString::fromStdString(testsupport::sandbox());
        trace_ = sandbox + "/trace-lie-" + GetParam().name;
        marker_ = sandbox + "/lied-" + GetParam().name;
        QFile::remove(trace_);
        QFile::remove(marker_);
        setting("File", 0);
        stall(GetParam().stallSeconds);
        QDir(pelorix()).removeRecursively();
    }
    void TearDown() override {
        if (panel_.state() != QProcess::NotRunning) {
            panel_.kill();
            panel_.waitForFinished();
        }
        stall(0);
    }

    static void setting(const char* name, std::uint32_t value) {
        platform::LogPromptService quiet;
        CRegSettings reg(quiet);
        reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "Setting");
        reg.WriteDword(name, value);
    }
    static void stall(int seconds) {
        setting("ScanStallSeconds", static_cast<std::uint32_t>(seconds));
    }
    static QString pelorix() {
        return platform::folders::documents() + "/Pelorix";
    }
    QStringList outputs() const {
        return QDir(pelorix()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                         QDir::NoDotAndDotDot);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOTKEY_TRACE_FILE", trace_);
        env.insert("HOTKEY_SCAN_WORKER", LYING_WORKER);
        env.insert("HOTKEY_REAL_WORKER", REAL_WORKER);
        env.insert("HOTKEY_LIE", GetParam().name);
        env.insert("HOTKEY_LIE_MARKER", marker_);
        return env;
    }
    void startPanel() {
        panel_.setProcessEnvironment(environment());
        panel_.setProcessChannelMode(QProcess::ForwardedChannels);
        panel_.start(HOTKEY_EXECUTABLE, {});
        ASSERT_TRUE(panel_.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return trace().contains("listening"); }, 30000));
    }
    // A press of the scan button, handed to the running panel; true once
    // the panel's function has ended.
    bool press(int n) {
        QProcessEnvironment env = environment();
        env.insert("HOTKEY_LAUNCH_DEVICE", "Pelorix Q9X3");
        env.insert("HOTKEY_LAUNCH_EVENT", kScanEvent);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(HOTKEY_EXECUTABLE, {});
        if (!p.waitForStarted() ||
            !QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000))
            return false;
        // A panel that dies is no end of the press: the count below says.
        (void)QTest::qWaitFor(
            [&] {
                return trace().count("dispatch 1 ended") >= n ||
                       panel_.state() == QProcess::NotRunning;
            },
            60000);
        return trace().count("dispatch 1 ended") >= n;
    }
    std::string panelEnd() {
        panel_.waitForFinished(1000);
        return panel_.exitStatus() == QProcess::CrashExit
                   ? "by signal " + std::to_string(panel_.exitCode())
                   : "exit code " + std::to_string(panel_.exitCode());
    }
    QString trace() const {
        QFile f(trace_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QStringList messages() const {
        QStringList lines;
        for (const QString& line : trace().split('\n'))
            if (const auto at = line.indexOf(" message ["); at >= 0) lines << line.mid(at + 1);
        return lines;
    }

    QString trace_, marker_;
    QProcess panel_;
};

TEST_P(LyingWorker, IsADeviceFailureAndTheNextPressScans) {
    const Lie& lie = GetParam();
    startPanel();
    ASSERT_TRUE(press(1)) << "the lie was never ended; the panel "
                          << (panel_.state() == QProcess::Running ? std::string("still runs")
                                                                  : "ended, " + panelEnd())
                          << ":\n"
                          << qPrintable(trace().left(2000));
    ASSERT_TRUE(QFile::exists(marker_)) << "the lying worker never ran";
    ASSERT_EQ(panel_.state(), QProcess::Running);
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1) << qPrintable(shown.join('\n').left(2000));
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral(": ") + lie.shown()))
        << qPrintable(shown[0].left(2000));
    // Under the device's name, or the one asked for when none was said.
    EXPECT_TRUE(shown[0].startsWith("message [Noname frontend-tester] icon=") ||
                shown[0].startsWith("message [Pelorix Q9X3] icon="))
        << qPrintable(shown[0].left(300));
    EXPECT_EQ(outputs(), QStringList());

    stall(0);
    ASSERT_TRUE(press(2)) << qPrintable(trace());
    EXPECT_EQ(messages().size(), 1) << qPrintable(messages().join('\n').left(2000));
    EXPECT_EQ(outputs(), QStringList{"File0001.Jpg"});
    ASSERT_EQ(panel_.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(panel_.processId()), SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel_.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(panel_.exitStatus(), QProcess::NormalExit);
}

INSTANTIATE_TEST_SUITE_P(
    Lies, LyingWorker,
    ::testing::Values(
        Lie{"data-before-frame", kBroken, 0},  // a division by a ring of 0
        Lie{"second-ready", kBroken, 0},       // the page's rows freed under the writers
        Lie{"truncated-page", "The scanner's driver ended unexpectedly (exit code %1).", 0, "9"},
        Lie{"unknown-format", kBroken, 0},  // three samples read per one
        Lie{"junk-flood", kBroken, 0},      // reports of no kind, for ever
        Lie{"idle-chatter",                 // reports that bring no row
            "The scanner stopped responding: nothing came from it for %1 seconds.", 2, "2"},
        Lie{"oversized-message", kBroken, 0},     // a 16 MB text for the message box
        Lie{"long-device-strings", kBroken, 0}),  // 64 MB name and title
    [](const ::testing::TestParamInfo<Lie>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

}  // namespace
