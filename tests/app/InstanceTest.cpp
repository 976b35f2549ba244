// The single instance with real HotKey_Q9X3 processes.
#include "PelorixDevice.h"
#include "ProgramFixture.h"
#include "Sandbox.h"
#include "app/PanelRequests.h"
#include "platform/CRegSettings.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

using apptest::kOcrEvent;
using apptest::kScanEvent;

class Instances : public apptest::ProgramFixture {
  protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        if (IsSkipped()) return;
        // Every button runs nothing, so the real panel never starts a scan here.
        for (const char* name : {"File", "Copy", "App", "Email", "Setting"}) assign(name, 8);
    }
    // Stores the function a scanner button runs: its index in the button's list.
    static bool assign(const char* button, std::uint32_t index) {
        platform::LogPromptService quiet;
        CRegSettings reg(quiet);
        reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "Setting");
        return reg.WriteDword(button, index);
    }
};

// The receiving side in this process: a stand-in panel behind the real
// request handling.
struct InProcessFirst {
    InProcessFirst()
        : instance(*platform::folders::runtime()),
          requests(
              panel, prompts, [this](int b) { buttons.push_back(b); },
              [this](resources::Function f, const PanelRequests::Reply& reply) {
                  runs.push_back(f);
                  reply("OK");
              }) {}
    bool claim() { return instance.claim(0ms) == platform::SingleInstance::Role::First; }
    bool listen() {
        return instance.listen([this](const QByteArray& verb, const QList<QByteArray>& args,
                                      const platform::SingleInstance::Replier& reply) {
            requests.handle(verb, args, reply);
        });
    }
    QWidget panel;
    platform::LogPromptService prompts;
    platform::SingleInstance instance;
    PanelRequests requests;
    std::vector<int> buttons;
    std::vector<resources::Function> runs;
};

}  // namespace

TEST_F(Instances, TheSecondHandsItsButtonToTheFirstAndEnds) {
    QProcess* first = start();
    ASSERT_TRUE(traceShows("listening"));
    QProcess* second = start(kOcrEvent);
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(trace().contains("forwarded: RESTORE, BUTTON 3 -> OK, OK")) << qPrintable(trace());
    ASSERT_TRUE(traceShows(QString::number(first->processId()) + " dispatch 3: nothing"));

    // Started by hand: the panel comes forward, nothing is dispatched.
    QProcess* byHand = start();
    ASSERT_TRUE(ended(byHand));
    EXPECT_TRUE(trace().contains("forwarded: RESTORE -> OK"));
    EXPECT_EQ(trace().count("dispatch"), 1);

    EXPECT_TRUE(closesOnTerm(first));
}

// Backends may set SIGTERM back to its default in the process that reads
// them; the scans run in a process of their own, so the panel still closes
// on it, with status 0, after any number of scans.
TEST_F(Instances, TermAfterScansClosesThePanelWithStatusZero) {
    assign("File", 0);
    const QString pelorix = platform::folders::documents() + "/Pelorix/";
    QDir(pelorix).removeRecursively();
    QProcess* panel = start();
    ASSERT_TRUE(traceShows("listening"));
    for (int n = 1; n <= 3; ++n) {
        QProcess* press = start(kScanEvent);
        ASSERT_TRUE(ended(press));
        const QString file = pelorix + QStringLiteral("File%1.Jpg").arg(n, 4, 10, QChar('0'));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 60000)) << n;
        // A press while the function still runs would be dropped.
        ASSERT_TRUE(QTest::qWaitFor([&] { return trace().count("dispatch 1 ended") == n; }, 60000))
            << n;
    }
    // The handler is still the panel's.
    const auto pid = static_cast<pid_t>(panel->processId());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(panel->state(), QProcess::Running);
    EXPECT_TRUE(closesOnTerm(panel));
}

// What a press that scans to a file does not use is not loaded at the start:
// the printing libraries (CUPS and the dozen below it) come when something
// prints, and Qt's image format plugins (with SVG's library) when a picture
// other than the program's own is read.
TEST_F(Instances, AScanToAFileLoadsNoPrintingLibraryNorImagePlugin) {
    assign("File", 0);
    const QString file = platform::folders::documents() + "/Pelorix/File0001.Jpg";
    QDir(platform::folders::documents() + "/Pelorix/").removeRecursively();
    QProcess* panel = start(kScanEvent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 60000));
    ASSERT_TRUE(traceShows("dispatch 1 ended"));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(panel->processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libQt6Widgets")) << "not the program's map";
    EXPECT_FALSE(mapped.contains("libcups"));
    EXPECT_FALSE(mapped.contains("libgnutls"));
    EXPECT_FALSE(mapped.contains("/imageformats/"));
    EXPECT_FALSE(mapped.contains("libQt6Svg"));
}

TEST_F(Instances, HotkeyPressReachesTheRunningPanel) {
    InProcessFirst first;
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    QProcess press;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOTKEY_PROGRAM", HOTKEY_EXECUTABLE);
    env.insert("HOTKEY_TRACE_FILE", trace_);
    press.setProcessEnvironment(env);
    press.start(QString::fromStdString(testsupport::sourceDir()) + "/tools/hotkey-press", {"4"});
    ASSERT_TRUE(press.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return press.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(press.exitCode(), 0);
    EXPECT_EQ(first.buttons, std::vector<int>{4});
}

TEST_F(Instances, NothingIsHandedOverWhileASettingsWindowIsOpen) {
    InProcessFirst first;
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    first.panel.showMinimized();
    QWidget hub;
    hub.setWindowTitle("CJSetAll");
    hub.show();
    ASSERT_TRUE(ended(start(kScanEvent)));
    EXPECT_TRUE(trace().contains("forwarded: RESTORE, BUTTON 1 -> OK, DROPPED"));
    EXPECT_TRUE(first.buttons.empty());
    EXPECT_FALSE(first.panel.windowState() & Qt::WindowMinimized);  // restored all the same

    hub.close();
    ASSERT_TRUE(ended(start(kScanEvent)));
    EXPECT_EQ(first.buttons, std::vector<int>{1});
}

TEST_F(Instances, TheRealHubStopsHandOversAndATerminationClosesIt) {
    ASSERT_TRUE(assign("File", 6));  // Scan opens the settings hub
    QProcess* first = start(kScanEvent);
    ASSERT_TRUE(traceShows("dispatch 1: CJSetAll"));
    QProcess* second = start(kScanEvent);
    ASSERT_TRUE(ended(second));
    EXPECT_TRUE(trace().contains("forwarded: RESTORE, BUTTON 1 -> OK, DROPPED"))
        << qPrintable(trace());
    EXPECT_TRUE(closesOnTerm(first));
}

TEST_F(Instances, ASecondStartingWhileTheFirstStartsWaitsForIt) {
    InProcessFirst first;
    ASSERT_TRUE(first.claim());  // holds the lock, does not listen yet
    QProcess* second = start(kOcrEvent);
    ASSERT_TRUE(traceShows("waiting for the running instance"));
    ASSERT_TRUE(first.listen());
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first.buttons, std::vector<int>{3});
}

TEST_F(Instances, AfterAFirstInstanceIsKilledTheNextStartsAfresh) {
    QProcess* first = start();
    ASSERT_TRUE(traceShows("listening"));
    first->kill();  // leaves its socket file behind
    ASSERT_TRUE(ended(first));
    QProcess* next = start(kScanEvent);
    ASSERT_TRUE(traceShows(QString::number(next->processId()) + " listening"));
    ASSERT_TRUE(traceShows(QString::number(next->processId()) + " dispatch 1: nothing"));
    ::kill(static_cast<pid_t>(next->processId()), SIGINT);
    ASSERT_TRUE(ended(next));
    EXPECT_EQ(next->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(next->exitCode(), 0);
}

TEST_F(Instances, AFolderOpenToOthersIsRefusedWithAMessage) {
    const QString base = QString::fromStdString(testsupport::sandbox()) + "/open-runtime";
    ASSERT_TRUE(QDir().mkpath(base + "/HotKey_Q9X3"));
    QFile::setPermissions(base + "/HotKey_Q9X3",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadOther | QFileDevice::ExeOther);
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", base);
    QProcess* p = start(nullptr, env);
    ASSERT_TRUE(ended(p));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 1);
    // In the user's language, as the program speaks it.
    const QString refused =
        QCoreApplication::translate("UserText", "%1: open to other users").arg(QString());
    EXPECT_TRUE(trace().contains(refused)) << qPrintable(trace());
    EXPECT_FALSE(QFile::exists(base + "/HotKey_Q9X3/instance.lock"));
}

// A runtime folder whose socket address would be too long (over 107 bytes)
// is passed over with a line saying so, as an unsafe one is: the panel
// listens in the next place, and a later start reaches it there.
TEST_F(Instances, ARuntimeFolderTooLongForTheSocketIsPassedOver) {
    const QString sandbox = QString::fromStdString(testsupport::sandbox());
    const QString base = sandbox + "/long-runtime/" + QString(120, QLatin1Char('r'));
    ASSERT_TRUE(QDir().mkpath(base));
    QFile::setPermissions(base,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString temporary = sandbox + "/short-tmp";
    ASSERT_TRUE(QDir().mkpath(temporary));
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", base);
    env.insert("TMPDIR", temporary);
    QProcess* first = start(nullptr, env);
    ASSERT_TRUE(traceShows(QString::number(first->processId()) + " listening"))
        << qPrintable(trace());
    EXPECT_TRUE(trace().contains(base + "/HotKey_Q9X3: too long for the instance socket"))
        << qPrintable(trace());
    EXPECT_TRUE(QFileInfo::exists(
        temporary + QStringLiteral("/runtime-%1/HotKey_Q9X3/instance.socket").arg(::getuid())));
    QProcess* second = start(kOcrEvent, env);
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(trace().contains("forwarded: RESTORE, BUTTON 3 -> OK, OK")) << qPrintable(trace());
    EXPECT_TRUE(closesOnTerm(first));
}

TEST_F(Instances, MalformedOrOversizedRequestsAreIgnored) {
    InProcessFirst first;
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    auto exchange = [&](const QByteArray& bytes, int replies) {
        QLocalSocket socket;
        socket.connectToServer(first.instance.socketPath());
        EXPECT_TRUE(socket.waitForConnected(5000));
        socket.write(bytes);
        socket.flush();
        QByteArray got;
        (void)QTest::qWaitFor(
            [&] {
                got += socket.readAll();
                return got.count('\n') >= replies ||
                       socket.state() == QLocalSocket::UnconnectedState;
            },
            5000);
        return QString::fromLatin1(got);
    };
    EXPECT_EQ(exchange("BUTTON\nBUTTON x\nBUTTON 9\nBUTTON 0x1\nBUTTON  1\nBUTTON 1 2\n", 6),
              "ERR button\nERR button\nERR button\nERR button\nERR malformed\nERR button\n");
    EXPECT_EQ(exchange("HELLO\n\n\x01\xFF BUTTON 1\nbutton 1\n", 4),
              "ERR unknown request\nERR malformed\nERR malformed\nERR unknown request\n");
    EXPECT_EQ(exchange(QByteArray(100000, 'A'), 1), "");  // closed, no reply
    EXPECT_EQ(exchange("BUTTON 1" + QByteArray(300, ' ') + "\n", 1), "");
    EXPECT_TRUE(first.buttons.empty());
    EXPECT_EQ(exchange("BUTTON 2\r\n", 1), "OK\n");
    EXPECT_EQ(first.buttons, std::vector<int>{2});
}

TEST_F(Instances, RunHandsItsFunctionToTheFirstWithoutStartingAGui) {
    InProcessFirst first;
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    // A platform that does not exist: a second instance that started a GUI
    // would end with Qt's fatal error instead of handing over.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "no-such-platform");
    QProcess* second = start(kScanEvent, env, {"--run", "copy"});
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(trace().contains("forwarded: RESTORE, RUN copy -> OK, OK")) << qPrintable(trace());
    EXPECT_EQ(first.runs, std::vector<resources::Function>{resources::Function::Copy});
    EXPECT_TRUE(first.buttons.empty());  // --run takes the place of the launch button

    ASSERT_TRUE(ended(start(kOcrEvent, env)));
    EXPECT_EQ(first.buttons, std::vector<int>{3});

    // Stopped by a settings window, as a button is.
    QWidget hub;
    hub.setWindowTitle("CJSetAll");
    hub.show();
    ASSERT_TRUE(ended(start(nullptr, env, {"--run", "settings"})));
    EXPECT_TRUE(trace().contains("forwarded: RESTORE, RUN settings -> OK, DROPPED"));
    EXPECT_EQ(first.runs.size(), 1u);
}

// A function asked for while another runs is dropped, not queued, and never
// silently: the desktop is told, and --run fails with the same words.
TEST_F(Instances, ARunDuringAScanFailsAndSaysWhy) {
    testsupport::PelorixDevice device;
    device.setPace(60);  // a 50 dpi page takes about ten seconds
    platform::LogPromptService quiet;
    CRegSettings reg(quiet);
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "File");
    reg.WriteDword("Filetype", 0);
    reg.WriteDword("Imagequality", 0);
    QProcess* first = start(nullptr, {}, {"--run", "file"});
    ASSERT_TRUE(testsupport::waitUntil([&] { return device.count("start ") == 1; }));

    QProcess copy;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOTKEY_TRACE_FILE", trace_);
    copy.setProcessEnvironment(env);
    copy.start(HOTKEY_EXECUTABLE, {"--run", "copy"});
    ASSERT_TRUE(copy.waitForFinished(30000));
    const QString said = QString::fromUtf8(copy.readAllStandardError());
    EXPECT_EQ(copy.exitCode(), 1);
    const QString words =
        "复印 没有运行：文件 仍在运行。功能运行时的按键不会留到以后执行；"
        "请在它结束后再按一次。";
    EXPECT_EQ(said, "HotKey_Q9X3: " + words + "\n");
    EXPECT_TRUE(trace().contains("notification: 复印 没有运行 | 文件 仍在运行。"))
        << qPrintable(trace());

    ASSERT_TRUE(traceShows("dispatch run ended", 60000));
    EXPECT_FALSE(trace().contains("CJCopy")) << qPrintable(trace());
    EXPECT_EQ(device.count("start "), 1);
    ASSERT_TRUE(endsOnTerm(first));
}

TEST_F(Instances, AFirstStartedWithRunRunsTheFunctionOnItsPanel) {
    QProcess* first = start(nullptr, {}, {"--run", "settings"});
    ASSERT_TRUE(traceShows(QString::number(first->processId()) + " dispatch run: CJSetAll"))
        << qPrintable(trace());
    EXPECT_TRUE(closesOnTerm(first));
}

TEST_F(Instances, ASecondThatGetsNoAnswerSaysSoAndFails) {
    platform::SingleInstance silent(*platform::folders::runtime());
    ASSERT_EQ(silent.claim(0ms), platform::SingleInstance::Role::First);
    ASSERT_TRUE(silent.listen([](const QByteArray&, const QList<QByteArray>&,
                                 const platform::SingleInstance::Replier&) {}));
    QProcess* second = start(kScanEvent);
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_TRUE(trace().contains("forwarded: RESTORE, BUTTON 1 -> \n")) << qPrintable(trace());
}

// Clients that connect and never finish a line (one byte, then silence or a
// byte now and then) must not keep a launcher out, however many there are.
TEST_F(Instances, SlowClientsCannotKeepALauncherOut) {
    QProcess* first = start();
    ASSERT_TRUE(traceShows("listening"));
    const auto folder = platform::folders::runtime();
    ASSERT_TRUE(folder);
    const QString socketPath = *folder + "/instance.socket";
    std::vector<std::unique_ptr<QLocalSocket>> slow;
    for (int i = 0; i < 20; ++i) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(socketPath);
        ASSERT_TRUE(socket->waitForConnected(10000));
        socket->write("R");
        socket->flush();
        slow.push_back(std::move(socket));
    }
    QProcess* launcher = start(kOcrEvent);
    ASSERT_TRUE(ended(launcher));
    EXPECT_EQ(launcher->exitCode(), 0);
    EXPECT_TRUE(trace().contains("forwarded: RESTORE, BUTTON 3 -> OK, OK")) << qPrintable(trace());
    ASSERT_TRUE(endsOnTerm(first));
}
