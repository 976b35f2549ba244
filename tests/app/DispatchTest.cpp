/*
 * These tests cover ButtonDispatch, with a recording host in place of the panel. A scanner button
 * number and the index stored under that button's name pick a function from that button's own
 * list. Each test first deletes the settings folder, so that reads start from defaults, then
 * writes the values it needs. The tests also check that presses and run requests arriving while a
 * function runs are dropped, and that a run request is answered or told why. Two more cases are
 * checked: an open settings hub stops Settings, and an unusable settings file falls back to index
 * zero with one message.
 */
#include "app/ButtonDispatch.h"
#include "panel/FunctionHost.h"
#include "platform/CRegSettings.h"
#include "platform/Folders.h"
#include "platform/InstanceClient.h"
#include "platform/RecordingPrompt.h"
#include "platform/ScanActivity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

using resources::Function;
using enum resources::Function;

namespace {

// Records each function asked for instead of running it. `during` runs inside the call to stand
// for an event arriving while the function is still running. `panelRunning` stands for a function
// started from the panel.
class RecordingHost final : public FunctionHost {
  public:
    void RunFunction(Function f) override {
        calls.push_back(f);
        if (during) during();
    }
    // The hub is recorded as Settings, so each case compares one list.
    void OpenSettingsHub() override {
        calls.push_back(Settings);
        if (during) during();
    }
    bool isFunctionRunning() const override { return panelRunning; }

    std::vector<Function> calls;
    std::function<void()> during;
    bool panelRunning = false;
};

// Removing the whole folder that holds the settings file gives the "fresh" defaults for the next
// case.
void resetSettings() {
    QDir(QFileInfo(platform::folders::settingsFile()).absolutePath()).removeRecursively();
}

// Writes each value as a DWORD under the Setting key. A failed write stops this helper and fails
// the test.
void store(const std::map<QString, std::uint32_t>& values) {
    platform::LogPromptService quiet;
    CRegSettings reg(quiet);
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "Setting");
    for (const auto& [name, value] : values) ASSERT_TRUE(reg.WriteDword(name, value));
}

// Uses a new host and dispatcher for each press and checks that the busy flag is down again
// afterwards.
std::vector<Function> press(int button, platform::PromptService& prompts) {
    RecordingHost host;
    ButtonDispatch dispatch(host, prompts);
    dispatch.OnScannerButton(button);
    EXPECT_FALSE(dispatch.dispatchBusy());
    return host.calls;
}
std::vector<Function> press(int button) {
    platform::LogPromptService quiet;
    return press(button, quiet);
}

}  // namespace

// Button keys are File (1), Copy (2), App (3), Email (4) and Setting (5). With nothing stored,
// buttons 1 to 5 run File, Copy, Ocr, Email and Settings. The same index picks differently per
// button: 5 gives Ocr on button 1 but Application1 on button 3. An index of 8, 0xFFFFFFFF, or a
// button outside 1 to 5 runs nothing.
TEST(Dispatch, TheStoredIndexPicksFromTheButtonsOwnList) {
    struct Case {
        const char* what;
        std::map<QString, std::uint32_t> stored;
        int button;
        std::vector<Function> runs;
    };
    const std::vector<Case> cases{
        {"fresh: Scan", {}, 1, {File}},
        {"fresh: Copy", {}, 2, {Copy}},
        {"fresh: OCR", {}, 3, {Ocr}},
        {"fresh: E-mail", {}, 4, {Email}},
        {"fresh: button 5", {}, 5, {Settings}},
        {"App=5", {{"App", 5}}, 3, {Application1}},
        {"File=5", {{"File", 5}}, 1, {Ocr}},
        {"Copy=1", {{"Copy", 1}}, 2, {File}},
        {"Email=2", {{"Email", 2}}, 4, {Application1}},
        {"Setting=1", {{"Setting", 1}}, 5, {Email}},
        {"index 6 opens the hub", {{"Email", 6}}, 4, {Settings}},
        {"index 7 on Scan", {{"File", 7}}, 1, {Application2}},
        {"index 7 on OCR", {{"App", 7}}, 3, {Application2}},
        {"index 7 on button 5", {{"Setting", 7}}, 5, {Application2}},
        {"index 8", {{"File", 8}}, 1, {}},
        {"negative index", {{"Copy", 0xFFFFFFFFu}}, 2, {}},
        {"button 0", {}, 0, {}},
        {"button 6", {}, 6, {}},
        {"button -1", {}, -1, {}},
        {"other buttons' values do not matter", {{"File", 9}, {"App", 2}}, 2, {Copy}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting before storing keeps values from earlier cases out of this one.
        resetSettings();
        store(c.stored);
        EXPECT_EQ(press(c.button), c.runs);
    }
}

// One dispatcher serves both presses, yet File=3, written between them, turns the second press of
// button 1 into Email.
TEST(Dispatch, TheAssignmentIsReadAfreshForEveryEvent) {
    resetSettings();
    RecordingHost host;
    platform::LogPromptService quiet;
    ButtonDispatch dispatch(host, quiet);
    dispatch.OnScannerButton(1);
    store({{"File", 3}});
    dispatch.OnScannerButton(1);
    EXPECT_EQ(host.calls, (std::vector<Function>{File, Email}));
}

TEST(Dispatch, AnEventDuringARunningFunctionIsDropped) {
    resetSettings();
    RecordingHost host;
    platform::LogPromptService quiet;
    ButtonDispatch dispatch(host, quiet);
    // A press that arrives inside the running scan's nested loop.
    host.during = [&] {
        EXPECT_TRUE(dispatch.dispatchBusy());
        EXPECT_TRUE(platform::ScanActivity::forSession()->state().busy);  // for the monitor
        host.during = nullptr;
        dispatch.OnScannerButton(2);
    };
    dispatch.OnScannerButton(1);
    EXPECT_FALSE(dispatch.dispatchBusy());
    EXPECT_FALSE(platform::ScanActivity::forSession()->state().busy);
    EXPECT_EQ(host.calls, std::vector<Function>{File});
    dispatch.OnScannerButton(2);  // after the scan: runs again
    EXPECT_EQ(host.calls, (std::vector<Function>{File, Copy}));

    // A function started from the panel blocks dispatch the same way.
    host.panelRunning = true;
    dispatch.OnScannerButton(1);
    EXPECT_EQ(host.calls.size(), 2u);
    EXPECT_FALSE(dispatch.dispatchBusy());

    // The flag is cleared even when the function throws.
    host.panelRunning = false;
    // The exception passes out of OnScannerButton, and both the dispatch flag and the session's
    // busy state are still cleared.
    host.during = [] { throw std::runtime_error("scan failed"); };
    EXPECT_THROW(dispatch.OnScannerButton(1), std::runtime_error);
    EXPECT_FALSE(dispatch.dispatchBusy());
    EXPECT_FALSE(platform::ScanActivity::forSession()->state().busy);
}

// A run asked for by a later instance is answered before its function
// runs, or with why it was dropped: the words the later instance prints.
TEST(Dispatch, ARunIsAnsweredOrDroppedWithWhy) {
    resetSettings();
    RecordingHost host;
    platform::LogPromptService quiet;
    ButtonDispatch dispatch(host, quiet);
    QList<QByteArray> replies;
    auto answer = [&](const QByteArray& reply) { replies << reply; };
    bool asked = false;
    // std::exchange lets only the first call inside the running File issue the nested Copy
    // request.
    host.during = [&] {
        if (std::exchange(asked, true)) return;
        dispatch.OnRunRequest(Copy, answer);
    };
    dispatch.OnRunRequest(File, answer);
    host.during = nullptr;
    // File's "OK" comes first because a run is answered before its function runs; the nested Copy
    // then gets DROPPED.
    ASSERT_EQ(replies.size(), 2);
    EXPECT_EQ(replies[0], "OK");
    EXPECT_TRUE(replies[1].startsWith("DROPPED "));
    EXPECT_EQ(
        platform::instance::droppedWords(replies[1].toStdString()),
        "复印 没有运行：文件 仍在运行。功能运行时的按键不会留到以后执行；请在它结束后再按一次。");
    EXPECT_EQ(host.calls, std::vector<Function>{File});

    // Started from the panel, the running function is not named.
    host.panelRunning = true;
    // With the busy state from the panel, the reply says another function is running instead of
    // naming it.
    dispatch.OnRunRequest(Ocr, answer);
    ASSERT_EQ(replies.size(), 3);
    EXPECT_EQ(platform::instance::droppedWords(replies[2].toStdString()),
              "文字识别 没有运行：另一个功能仍在运行。功能运行时的按键不会留到以后执行；"
              "请在它结束后再按一次。");
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST(Dispatch, SettingsDoesNothingWhileTheHubIsOpen) {
    resetSettings();
    store({{"File", 6}});
    // A shown window titled CJSetAll stands for the settings hub; while it is up, index 6 does
    // nothing.
    QWidget hub;
    hub.setWindowTitle("CJSetAll");
    hub.show();
    EXPECT_TRUE(press(1).empty());
    hub.hide();
    EXPECT_EQ(press(1), std::vector<Function>{Settings});
}

TEST(Dispatch, AnUnusableSettingsFileGivesIndexZeroAfterOneMessage) {
    resetSettings();
    const QString folder = QFileInfo(platform::folders::settingsFile()).absolutePath();
    // A plain file put where the folder was makes the settings unusable. With index zero, button 3
    // then runs Ocr, and exactly one message names the settings file.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::RecordingPrompt prompt;
    EXPECT_EQ(press(3, prompt), std::vector<Function>{Ocr});
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages()[0].contains(platform::folders::settingsFile()));
    // Removing the blocking file lets later tests create the folder again.
    QFile::remove(folder);
}
