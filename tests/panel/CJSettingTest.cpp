/*
 * Tests CJSetting, the assignment page whose five lists map scanner buttons to functions and store
 * each list's position under the Setting section. The AssignmentPage fixture clears stored
 * settings, then hosts the page as the hub does, at its page rectangle inside a 700x460 top-level
 * widget, and records prompts. Tests cover the factory entries, how stored positions select
 * entries, refusal of a repeated function with a warning and a return to the stored position,
 * Settings being allowed, Defaults storing at once, and dragging the host.
 */
#include "panel/CJSetting.h"

#include "HubTestSupport.h"
#include "platform/RecordingPrompt.h"
#include "resources/ResourceIds.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QStringList>

using platform::PromptIcon;
using platform::RecordingPrompt;
using namespace hubtest;
namespace ids = resources::setting;

namespace {

// The exact warning shown when a pick repeats another list's function.
const QString kRepeated = QStringLiteral("注意:每个按钮只设一种功能,不能重复,请重设!");

// Every item text of a combo box in order, to compare whole lists.
QStringList entries(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

class AssignmentPage : public ::testing::Test {
  protected:
    void SetUp() override { removeSettings(); }

    // The page as the hub shows it: a visible child of a top-level window.
    CJSetting& open() {
        host.resize(700, 460);
        page = new CJSetting(prompt, &host);
        page->setGeometry(144, 36, 550, 368);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        return *page;
    }
    QString shown(int listId) const { return page->list(listId)->currentText(); }

    RecordingPrompt prompt;
    QWidget host;
    CJSetting* page = nullptr;
};

}  // namespace

TEST_F(AssignmentPage, FreshInstallationShowsEachButtonsFactoryFunction) {
    open();
    EXPECT_EQ(page->windowTitle(), "CJSetting");
    // Each list's first entry is its button's factory function, so a fresh install shows index 0
    // everywhere.
    EXPECT_EQ(shown(ids::ListOcr), "文字识别");
    EXPECT_EQ(shown(ids::ListCopy), "复印");
    EXPECT_EQ(shown(ids::ListEmail), "邮件");
    EXPECT_EQ(shown(ids::ListScan), "文件");
    EXPECT_EQ(shown(ids::ListSetting), "设置");

    // Each list puts its own function first and the rest after it, so the same stored number means
    // different functions in different lists.
    const std::vector<std::tuple<int, QRect, QStringList>> lists{
        {ids::ListOcr,
         {44, 129, 146, 17},
         {"文字识别", "文件", "传真", "邮件", "复印", "应用程序1", "设置", "应用程序2"}},
        {ids::ListCopy,
         {350, 129, 146, 17},
         {"复印", "文件", "应用程序1", "传真", "邮件", "文字识别", "设置", "应用程序2"}},
        {ids::ListEmail,
         {44, 268, 146, 17},
         {"邮件", "文件", "应用程序1", "传真", "复印", "文字识别", "设置", "应用程序2"}},
        {ids::ListScan,
         {350, 268, 146, 17},
         {"文件", "应用程序1", "传真", "邮件", "复印", "文字识别", "设置", "应用程序2"}},
    };
    for (const auto& [id, rect, texts] : lists) {
        EXPECT_EQ(page->list(id)->geometry(), rect) << id;
        EXPECT_TRUE(page->list(id)->isVisible()) << id;
        EXPECT_EQ(entries(page->list(id)), texts) << id;
    }
    // The Settings list is populated but hidden.
    EXPECT_FALSE(page->list(ids::ListSetting)->isVisible());
    EXPECT_EQ(entries(page->list(ids::ListSetting)),
              QStringList(
                  {"设置", "邮件", "文件", "应用程序1", "传真", "复印", "文字识别", "应用程序2"}));
    EXPECT_EQ(page->list(ids::ListScan)->palette().color(QPalette::Base), QColor(212, 208, 199));
    EXPECT_TRUE(prompt.records().empty());
}

TEST_F(AssignmentPage, StoredValuesSelectPositionsAndOutOfRangeLeavesNoSelection) {
    // Setting/File 5 selects "文字识别" in the Scan list and Copy 7 selects "应用程序2"; App 8 and Email
    // 0xFFFFFFFF are past the eight entries (0 to 7).
    writeValue("Setting", "File", 5);
    writeValue("Setting", "Copy", 7);
    writeValue("Setting", "App", 8);
    writeValue("Setting", "Email", 0xFFFFFFFF);
    open();
    EXPECT_EQ(shown(ids::ListScan), "文字识别");
    EXPECT_EQ(shown(ids::ListCopy), "应用程序2");
    // App backs the OCR list, and its out-of-range value leaves no selection at all.
    EXPECT_EQ(page->list(ids::ListOcr)->currentIndex(), -1);
    EXPECT_EQ(page->storedIndex(ids::ListOcr), -1);
    EXPECT_EQ(page->list(ids::ListEmail)->currentIndex(), -1);

    // Two buttons without a function are no clash: a pick elsewhere is taken.
    pick(page->list(ids::ListCopy), 3);
    EXPECT_EQ(shown(ids::ListCopy), "传真");
    EXPECT_TRUE(prompt.records().empty());

    // Unselected lists are written back as 0xFFFFFFFF, so App's 8 is not kept, while the selected
    // lists store their positions.
    page->SaveAssignment();
    EXPECT_EQ(readValue("Setting", "App"), 0xFFFFFFFFu);
    EXPECT_EQ(readValue("Setting", "Email"), 0xFFFFFFFFu);
    EXPECT_EQ(readValue("Setting", "Copy"), 3u);
    EXPECT_EQ(readValue("Setting", "File"), 5u);
    EXPECT_EQ(readValue("Setting", "Setting"), 0u);
}

TEST_F(AssignmentPage, RepeatedFunctionIsRefusedAndTheListReturnsToItsStoredPosition) {
    // Each case first makes an accepted pick, then one that repeats a function another list shows.
    struct Case {
        int list;
        int interim;  // an accepted, unsaved pick first
        int clash;    // then a pick that repeats another list's function
        QString caption;
    };
    // The table expects a different caption for the E-mail list than for the other three.
    const std::vector<Case> cases{
        {ids::ListOcr, 2, 1, "HotKey_Q9X3"},   // "文件", the Scan button's
        {ids::ListEmail, 3, 4, "HotKey"},      // "复印", the Copy button's
        {ids::ListScan, 2, 5, "HotKey_Q9X3"},  // "文字识别", the OCR button's
        {ids::ListCopy, 2, 4, "HotKey_Q9X3"},  // "邮件", the E-mail button's
    };
    open();
    const QByteArray before = settingsBytes();
    for (const Case& c : cases) {
        // Cleared per case so each case counts its own prompt.
        prompt.clear();
        QComboBox* list = page->list(c.list);
        pick(list, c.interim);
        ASSERT_TRUE(prompt.records().empty()) << c.list;
        pick(list, c.clash);
        ASSERT_EQ(prompt.records().size(), 1u) << c.list;
        EXPECT_EQ(prompt.records()[0].text, kRepeated);
        EXPECT_EQ(prompt.records()[0].caption, c.caption) << c.list;
        EXPECT_EQ(prompt.records()[0].icon, PromptIcon::Exclamation);
        // The list returns to its stored index 0 rather than the interim pick.
        EXPECT_EQ(list->currentIndex(), 0) << "back to the stored position, not the interim one";
    }
    // Neither accepted nor refused picks write storage; only Save or Defaults do.
    EXPECT_EQ(settingsBytes(), before) << "a change stores nothing";
}

TEST_F(AssignmentPage, SettingsIsAcceptedAlthoughTheHiddenListShowsIt) {
    open();
    // Index 6 is "设置"; the hidden Settings list also shows it, but no clash is reported.
    pick(page->list(ids::ListScan), 6);
    EXPECT_EQ(shown(ids::ListScan), "设置");
    EXPECT_TRUE(prompt.records().empty());
}

TEST_F(AssignmentPage, DefaultsStoresFactoryFunctionsAtOnce) {
    writeValue("Setting", "File", 3);
    writeValue("Setting", "Setting", 4);
    open();
    pick(page->list(ids::ListOcr), 5);
    // Resets every list to index 0 and writes 0 for all five keys at once, overwriting the stored
    // 3 and 4.
    page->OnDefaults();
    for (int id : {ids::ListOcr, ids::ListCopy, ids::ListEmail, ids::ListScan, ids::ListSetting})
        EXPECT_EQ(page->list(id)->currentIndex(), 0) << id;
    for (const char* name : {"App", "Copy", "Email", "File", "Setting"})
        EXPECT_EQ(readValue("Setting", name), 0u) << name;
}

TEST_F(AssignmentPage, DraggingTheBackgroundMovesTheWindowAroundIt) {
    open();
    const QPoint start = host.pos();
    // A press on the page's background drags its top-level host, moving it by (50, 30).
    QTest::mousePress(page, Qt::LeftButton, {}, {10, 340});
    QTest::mouseMove(page, {60, 370});
    QTest::mouseRelease(page, Qt::LeftButton, {}, {60, 370});
    EXPECT_EQ(host.pos(), start + QPoint(50, 30));
}
