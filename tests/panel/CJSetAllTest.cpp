/*
 * Tests the settings hub CJSetAll with GoogleTest, mostly against fake page factories so each call
 * the hub makes can be counted. FakePages gives every function except Settings a factory that
 * builds a QLineEdit, with load, apply and defaults callbacks that count calls and move text
 * between the edit and a per-section stored string. The Hub fixture clears stored settings before
 * each test and records prompts. HubFromPanel adds the panel and ButtonDispatch, so the hub opens
 * modally from a panel click or a scanner button event, and whileHubOpen drives it from inside
 * that modal loop. HubWithProfiles uses the program's real profile pages instead of fakes.
 */
#include "panel/CJSetAll.h"

#include "HubTestSupport.h"
#include "Pictures.h"
#include "Sandbox.h"
#include "TestServices.h"
#include "app/ButtonDispatch.h"
#include "app/PanelRequests.h"
#include "panel/CJSmartPanel.h"
#include "platform/RecordingPrompt.h"
#include "platform/WindowFinder.h"
#include "profiles/CProfilePage.h"
#include "resources/Bitmaps.h"
#include "resources/ResourceIds.h"
#include "widgets/CSkinButton.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

using namespace resources;
using namespace hubtest;
namespace ids = resources::hub;
namespace list = resources::setting;

namespace {

// Stands in for a profile page: an edit whose text is "stored" by apply and
// put back by load, and counters of what the hub called.
struct FakeSection {
    // Counters bumped by the callbacks below; created counts factory calls, so a test can prove a
    // page is built once and reused when it is selected again.
    int created = 0, loads = 0, applies = 0, defaults = 0;
    // Load copies this into the edit and apply copies the edit back, so seeing "stored" again
    // after a switch shows an unapplied edit was dropped.
    QString stored = "stored";
};

// One factory per function in pages, sharing its counters with sections, which must outlive every
// hub built from pages because the callbacks hold references into it.
class FakePages {
  public:
    FakePages() {
        for (const auto& f : kFunctions) {
            // Settings gets no factory: the hub builds its assignment page itself, as
            // APageWithoutFactoryLeavesAnEmptyArea shows with an empty map.
            if (f.function == Function::Settings) continue;
            pages[f.function] = [this, fn = f.function](QWidget* hub) {
                // operator[] inserts the section on first use; std::map nodes never move, so the
                // references captured below stay valid as other sections are added.
                FakeSection& s = sections[fn];
                ++s.created;
                // Parented to the hub, so the hub's own teardown deletes it, which the Close test
                // checks through QPointer.
                auto* page = new QLineEdit(hub);
                // The three callbacks run in the order load, apply, defaults; defaults only
                // counts, so the edit's text is left as it was.
                return HubPage{page,
                               [&s, page] {
                                   ++s.loads;
                                   page->setText(s.stored);
                               },
                               [&s, page] {
                                   ++s.applies;
                                   s.stored = page->text();
                               },
                               [&s] { ++s.defaults; }};
            };
        }
    }
    std::map<Function, FakeSection> sections;
    HubPages pages;
};

// ASSERT_TRUE in this void helper returns from the helper only; the calling test goes on after
// recording the failure.
void click(CJSetAll& hub, int id) {
    CSkinButton* button = hub.control(id);
    ASSERT_TRUE(button) << id;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

class Hub : public ::testing::Test {
  protected:
    // Every test starts with no stored values, so reads see only what the test itself wrote.
    void SetUp() override { removeSettings(); }

    // Waits for the window to be exposed so grabs, focus and mouse clicks reach real geometry.
    void show(CJSetAll& hub) {
        hub.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hub));
    }
    // Null when the page was never built, or when it is not one of the fakes' line edits.
    static QLineEdit* fake(const CJSetAll& hub, int page) {
        return qobject_cast<QLineEdit*>(hub.page(page));
    }

    platform::RecordingPrompt prompt;
    FakePages fakes;
};

// Pages are numbered from 1 in side-button order: File 1, Application 1 2, Application 2 3, Fax 4,
// OCR 5, Copy 6, E-mail 7, Settings 8.
constexpr int kFilePage = 1, kFaxPage = 4, kCopyPage = 6, kEmailPage = 7, kSettingsPage = 8;

}  // namespace

// Where the screen has room, the window is the skin: nothing scrolls.
TEST_F(Hub, OnARoomyScreenTheWindowIsExactlyTheSkin) {
    CJSetAll hub(fakes.pages, prompt);
    show(hub);
    EXPECT_EQ(hub.size(), QSize(700, 460));
    // No scroll bar is shown, since the 700x460 skin fits the screen.
    for (QScrollBar* bar : hub.findChildren<QScrollBar*>()) EXPECT_FALSE(bar->isVisible());
    CSkinButton* apply = hub.control(ids::Apply);
    // mapTo gives the button's place in hub coordinates, the same as its geometry because the hub
    // is its direct parent.
    EXPECT_EQ(apply->mapTo(&hub, QPoint(0, 0)), QPoint(263, 415));
}

TEST_F(Hub, OpensOnTheFilePageWithItsButtonShownPressed) {
    CJSetAll hub(fakes.pages, prompt);
    show(hub);
    // Found by its class word; the task bar shows a readable title.
    EXPECT_EQ(hub.objectName(), "CJSetAll");
    EXPECT_EQ(hub.windowTitle(), "HotKey_Q9X3 设置");
    EXPECT_EQ(platform::findTopLevelWindow("CJSetAll"), &hub);
    EXPECT_EQ(hub.size(), QSize(700, 460));
    EXPECT_TRUE(hub.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(hub.currentPage(), kFilePage);

    // Side buttons step down 40 pixels from y 70; the bottom row steps right 130 pixels from x
    // 263.
    const std::vector<std::pair<int, QRect>> places{{ids::PageFile, {12, 70, 125, 33}},
                                                    {ids::PageApplication1, {12, 110, 125, 33}},
                                                    {ids::PageApplication2, {12, 150, 125, 33}},
                                                    {ids::PageFax, {12, 190, 125, 33}},
                                                    {ids::PageOcr, {12, 230, 125, 33}},
                                                    {ids::PageCopy, {12, 270, 125, 33}},
                                                    {ids::PageEmail, {12, 310, 125, 33}},
                                                    {ids::PageSettings, {12, 350, 125, 33}},
                                                    {ids::Apply, {263, 415, 110, 33}},
                                                    {ids::Defaults, {393, 415, 110, 33}},
                                                    {ids::Close, {523, 415, 110, 33}}};
    for (const auto& [id, rect] : places) {
        EXPECT_EQ(hub.control(id)->geometry(), rect) << id;
        // Only the current page's button is disabled, so its pressed picture cannot be clicked
        // again.
        EXPECT_EQ(hub.control(id)->isEnabled(), id != ids::PageFile) << id;
        // Every button is a tab stop, so the keyboard can change pages too.
        EXPECT_TRUE(hub.control(id)->focusPolicy() & Qt::TabFocus) << id;
    }
    // The pressed picture, its name drawn beside the glyph.
    const QImage pressed = bitmapImage(bmp::SideFilePressed).convertToFormat(QImage::Format_RGB32);
    // Only the first 36 columns are compared: the side button's name is drawn from x 36 onward,
    // where the skin pictures leave room.
    EXPECT_EQ(hub.control(ids::PageFile)
                  ->grab()
                  .toImage()
                  .convertToFormat(QImage::Format_RGB32)
                  .copy(0, 0, 36, 33),
              pressed.copy(0, 0, 36, 33));

    ASSERT_TRUE(hub.page(kFilePage));
    EXPECT_EQ(hub.page(kFilePage)->geometry(), QRect(144, 36, 550, 368));
    EXPECT_TRUE(hub.page(kFilePage)->isVisible());
    // Opening builds and loads the File page only once.
    EXPECT_EQ(fakes.sections[Function::File].loads, 1);
    // Pages 2 to kPageCount are built lazily, only when first selected.
    for (int n = 2; n <= CJSetAll::kPageCount; ++n) EXPECT_FALSE(hub.page(n)) << n;
}

TEST_F(Hub, SelectingAPageAgainReloadsTheSamePage) {
    CJSetAll hub(fakes.pages, prompt);
    show(hub);
    // QPointer turns null if the page is deleted, so comparing it later proves the same widget was
    // kept.
    const QPointer<QWidget> filePage = hub.page(kFilePage);
    click(hub, ids::PageFax);
    EXPECT_EQ(hub.currentPage(), kFaxPage);
    EXPECT_FALSE(filePage->isVisible());
    // A hidden page is also disabled, so it cannot take focus or keyboard input.
    EXPECT_FALSE(filePage->isEnabled());
    EXPECT_FALSE(hub.control(ids::PageFax)->isEnabled());
    EXPECT_TRUE(hub.control(ids::PageFile)->isEnabled());
    click(hub, ids::PageFile);
    // The ignored second click is why loads ends at 2 and not 3.
    click(hub, ids::PageFile);  // disabled now: no effect

    const FakeSection& file = fakes.sections[Function::File];
    EXPECT_EQ(file.created, 1);
    // One load on opening plus one on reselecting: 1 + 1 = 2, with a single creation.
    EXPECT_EQ(file.loads, 2);
    EXPECT_EQ(hub.page(kFilePage), filePage.data());
    EXPECT_TRUE(filePage->isVisible());
    EXPECT_FALSE(hub.page(kFaxPage)->isVisible());
    EXPECT_EQ(fakes.sections[Function::Fax].created, 1);
    // Just two edits exist, File and Fax: switching never builds a page twice.
    EXPECT_EQ(hub.findChildren<QLineEdit*>().size(), 2);
    // After a switch the focus goes to the hub itself, not to the new page's edit.
    EXPECT_EQ(QApplication::focusWidget(), &hub);
}

TEST_F(Hub, AnUnappliedEditIsDroppedBySwitchingPages) {
    CJSetAll hub(fakes.pages, prompt);
    show(hub);
    click(hub, ids::PageCopy);
    fake(hub, kCopyPage)->setText("edited");
    click(hub, ids::PageFax);
    click(hub, ids::PageCopy);
    EXPECT_EQ(fake(hub, kCopyPage)->text(), "stored");

    click(hub, ids::PageSettings);
    CJSetting* setting = hub.settingPage();
    ASSERT_TRUE(setting);
    // Index 1 in the Scan list is the second entry; this pick is not applied.
    pick(setting->list(list::ListScan), 1);
    EXPECT_EQ(setting->list(list::ListScan)->currentText(), "应用程序1");
    click(hub, ids::PageFax);
    click(hub, ids::PageSettings);
    EXPECT_EQ(hub.settingPage(), setting);
    // Reselecting reloads the page, so the list is back at its stored entry, index 0 on a fresh
    // install.
    EXPECT_EQ(setting->list(list::ListScan)->currentText(), "文件");
    // The message marks this value as nothing stored: leaving the assignment page must not write
    // the pick.
    EXPECT_EQ(readValue("Setting", "File"), 0xDEADBEEF) << "nothing stored";
}

TEST_F(Hub, ApplyAndDefaultsActOnTheShownPageOnly) {
    // Stored values on two profile sections and the assignment, to check that later Defaults
    // leaves the profiles alone.
    writeValue("File", "Scanmode", 2);
    writeValue("Email", "Scanmode", 1);
    writeValue("Setting", "File", 3);
    writeValue("Setting", "Copy", 2);
    CJSetAll hub(fakes.pages, prompt);
    show(hub);
    click(hub, ids::PageEmail);
    fake(hub, kEmailPage)->setText("mail");
    click(hub, ids::Apply);
    click(hub, ids::Defaults);
    // sections holds File, from opening, and Email, from its selection; only Email may see apply
    // and defaults.
    for (const auto& [function, s] : fakes.sections) {
        const bool email = function == Function::Email;
        EXPECT_EQ(s.applies, email ? 1 : 0) << int(function);
        EXPECT_EQ(s.defaults, email ? 1 : 0) << int(function);
    }
    EXPECT_EQ(fakes.sections[Function::Email].stored, "mail");

    // Defaults on the assignment page stores its own section, nothing else.
    click(hub, ids::PageSettings);
    // Setting/File is 3, and index 3 of the Scan list is "邮件", so the stored position is what
    // selects the entry.
    EXPECT_EQ(hub.settingPage()->list(list::ListScan)->currentText(), "邮件");
    click(hub, ids::Defaults);
    // Defaults on the assignment page writes 0 to all five keys at once, including the two stored
    // before.
    for (const char* name : {"App", "Copy", "Email", "File", "Setting"})
        EXPECT_EQ(readValue("Setting", name), 0u) << name;
    EXPECT_EQ(readValue("File", "Scanmode"), 2u);
    EXPECT_EQ(readValue("Email", "Scanmode"), 1u);
    // Still 1: assignment Defaults never calls a profile page's defaults callback.
    EXPECT_EQ(fakes.sections[Function::Email].defaults, 1);
}

TEST_F(Hub, CloseStoresNothingAndTakesThePagesWithIt) {
    CJSetAll hub(fakes.pages, prompt);
    show(hub);
    click(hub, ids::PageSettings);
    pick(hub.settingPage()->list(list::ListOcr), 5);
    const QPointer<QWidget> setting = hub.page(kSettingsPage);
    const QPointer<QWidget> file = hub.page(kFilePage);
    // Enter on a page changes nothing and leaves the hub open.
    hub.settingPage()->list(list::ListOcr)->setFocus();
    // The hub is a QDialog, yet Enter on a list neither closes it nor stores anything.
    QTest::keyClick(hub.settingPage()->list(list::ListOcr), Qt::Key_Return);
    EXPECT_TRUE(hub.isVisible());

    const QByteArray before = settingsBytes();
    click(hub, ids::Close);
    EXPECT_FALSE(hub.isVisible());
    EXPECT_EQ(hub.result(), QDialog::Rejected);
    // The Ocr pick above was never applied, so the stored settings bytes are unchanged.
    EXPECT_EQ(settingsBytes(), before);
    // Closing deletes the built pages even though the hub object itself lives on to the end of the
    // test.
    EXPECT_FALSE(setting);
    EXPECT_FALSE(file);
    EXPECT_EQ(fakes.sections[Function::File].applies, 0);
}

TEST_F(Hub, APageWithoutFactoryLeavesAnEmptyArea) {
    // With no factories at all, Apply and Defaults must do nothing on the empty page area.
    const HubPages none;
    CJSetAll hub(none, prompt);
    show(hub);
    EXPECT_FALSE(hub.page(kFilePage));
    click(hub, ids::Apply);
    click(hub, ids::Defaults);
    click(hub, ids::PageSettings);
    EXPECT_TRUE(hub.settingPage());
    // The Settings button is disabled because its page is now the current one.
    EXPECT_FALSE(hub.control(ids::PageSettings)->isEnabled());
}

TEST_F(Hub, DraggingTheBackgroundMovesTheHub) {
    CJSetAll hub(fakes.pages, prompt);
    show(hub);
    const QPoint start = hub.pos();
    // The press at (300, 10) lands on the skin's top strip, not a button; the moves shift the
    // window by (-20, 40).
    QTest::mousePress(&hub, Qt::LeftButton, {}, {300, 10});
    QTest::mouseMove(&hub, {280, 50});
    QTest::mouseRelease(&hub, Qt::LeftButton, {}, {280, 50});
    EXPECT_EQ(hub.pos(), start + QPoint(-20, 40));
}

// The panel, the dispatch and the hub together, as the program runs them.
class HubFromPanel : public Hub {
  protected:
    void SetUp() override {
        Hub::SetUp();
        // Each profile function gets a runner that only records its function, so the test sees
        // which function a button event ran.
        for (const auto& f : kFunctions)
            if (f.function != Function::Settings)
                services.factories.setProfileRunner(
                    f.function, [this, fn = f.function](QWidget*) { runs.push_back(fn); });
        // Hooks the hub into the panel's factories, so the panel's Settings button opens CJSetAll.
        registerSettingsHub(services.factories, hubPages, services.pages);
        // Scanner buttons posted to the panel go through the dispatch, as in the running program.
        panel.setScannerButtonHandler([this](int button) { dispatch.OnScannerButton(button); });
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    // Runs `work` on the hub once its modal loop runs; closes it should the
    // work leave it open.
    static void whileHubOpen(std::function<void(CJSetAll&)> work) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, work] {
            auto* hub = qobject_cast<CJSetAll*>(QApplication::activeModalWidget());
            if (!hub) return;
            poll->stop();
            poll->deleteLater();
            work(*hub);
            if (hub->isVisible()) {
                ADD_FAILURE() << "hub left open";
                hub->reject();
            }
        });
        poll->start(5);
    }

    // Declaration order matters: services feeds panel, and panel feeds dispatch, and members are
    // built in that order.
    testsupport::TestServices services{prompt};
    HubPages hubPages;
    CJSmartPanel panel{services.factories, prompt, 0};
    ButtonDispatch dispatch{panel, prompt};
    std::vector<Function> runs;
};

TEST_F(HubFromPanel, AppliedAssignmentRunsOnTheNextButtonEvent) {
    // On a fresh install button 1 runs File, its factory function.
    dispatch.OnScannerButton(1);
    EXPECT_EQ(runs, std::vector<Function>{Function::File});

    bool opened = false;
    whileHubOpen([&](CJSetAll& hub) {
        opened = true;
        EXPECT_EQ(hub.parentWidget(), &panel);
        click(hub, ids::PageSettings);
        // Copy may serve one button only: the Copy button takes Fax first.
        pick(hub.settingPage()->list(list::ListCopy), 3);  // "传真"
        pick(hub.settingPage()->list(list::ListScan), 4);  // "复印"
        click(hub, ids::Apply);
        click(hub, ids::Close);
    });
    QTest::mouseClick(panel.control(panel::Settings), Qt::LeftButton, {}, {32, 32});
    EXPECT_TRUE(opened);
    // The Scan list's position, 4, is what Apply stores under Setting/File.
    EXPECT_EQ(readValue("Setting", "File"), 4u);
    // No prompt was shown, because the order of picks avoided a repeated function.
    EXPECT_TRUE(prompt.records().empty());

    runs.clear();
    dispatch.OnScannerButton(1);
    dispatch.OnScannerButton(2);
    // The dispatch reads the applied assignment on each event: button 1 now runs Copy and button 2
    // runs Fax.
    EXPECT_EQ(runs, (std::vector<Function>{Function::Copy, Function::Fax}));
}

TEST_F(HubFromPanel, ASettingsButtonEventOpensOneHub) {
    // Index 6 of the E-mail list is "设置", so button 4 opens the hub instead of running a function.
    writeValue("Setting", "Email", 6);  // the E-mail button opens the hub
    int hubs = 0;
    whileHubOpen([&](CJSetAll& hub) {
        EXPECT_TRUE(platform::topLevelWindowExists("CJSetAll"));
        // A second press while the hub is open must not open another hub, which the count below
        // checks.
        dispatch.OnScannerButton(4);  // a second press while the hub is open
        // A later instance's press is dropped on the hub's title.
        PanelRequests requests(panel, prompt, [](int) { ADD_FAILURE() << "button handed over"; });
        QByteArray reply;
        // While the hub is up, a BUTTON request is answered DROPPED and never reaches the handler.
        requests.handle("BUTTON", {"1"}, [&](const QByteArray& line) { reply = line; });
        EXPECT_EQ(reply, "DROPPED");
        for (QWidget* w : QApplication::topLevelWidgets())
            hubs += w->isVisible() && w->objectName() == "CJSetAll";
        click(hub, ids::Close);
    });
    // The event is queued, so the hub opens from the event loop that qWaitFor runs.
    panel.postScannerButton(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hubs > 0; }));
    EXPECT_EQ(hubs, 1);
    EXPECT_FALSE(platform::topLevelWindowExists("CJSetAll"));
    // Settings is not a profile function, so no runner was called.
    EXPECT_TRUE(runs.empty());
}

// The hub with the program's own profile pages.
class HubWithProfiles : public ::testing::Test {
  protected:
    void SetUp() override {
        removeSettings();
        // Registers the program's real profile pages instead of fakes.
        registerSettingsHub(services.factories, pages, services.pages);
    }
    // Null when the page was never built or is not a CProfilePage.
    static QComboBox* scanMode(const CJSetAll& hub, int page) {
        auto* profile = qobject_cast<CProfilePage*>(hub.page(page));
        return profile ? profile->list(resources::profile::ScanMode) : nullptr;
    }

    platform::RecordingPrompt prompt;
    testsupport::TestServices services{prompt};
    HubPages pages;
};

TEST_F(HubWithProfiles, EachPageEditsItsOwnSection) {
    writeValue("File", "Scanmode", 2);
    writeValue("Application", "Scanmode", 1);
    writeValue("Setting", "File", 3);
    CJSetAll hub(pages, prompt);
    hub.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hub));
    ASSERT_TRUE(scanMode(hub, kFilePage));
    EXPECT_EQ(hub.page(kFilePage)->windowTitle(), "CJFile");
    // Stored File/Scanmode 2 selects index 2 when the page loads.
    EXPECT_EQ(scanMode(hub, kFilePage)->currentIndex(), 2);

    // An edit left unapplied is gone when the page is selected again.
    pick(scanMode(hub, kFilePage), 0);
    click(hub, ids::PageSettings);
    click(hub, ids::PageFile);
    // Selecting File again reloads index 2 from storage and drops the pick of 0.
    EXPECT_EQ(scanMode(hub, kFilePage)->currentIndex(), 2);

    // Apply stores the shown page only.
    pick(scanMode(hub, kFilePage), 1);
    click(hub, ids::Apply);
    // Apply wrote the shown page's pick straight to storage.
    EXPECT_EQ(readValue("File", "Scanmode"), 1u);

    // Defaults on Application 1 leaves File and the assignment alone.
    click(hub, ids::PageApplication1);
    ASSERT_TRUE(scanMode(hub, 2));
    // The Application 1 page reads its own section, where Scanmode was stored as 1.
    EXPECT_EQ(scanMode(hub, 2)->currentIndex(), 1);
    click(hub, ids::Defaults);
    // Defaults resets the list to 0 and stores it at once, while File and the assignment keep
    // their values.
    EXPECT_EQ(scanMode(hub, 2)->currentIndex(), 0);
    EXPECT_EQ(readValue("Application", "Scanmode"), 0u);
    EXPECT_EQ(readValue("File", "Scanmode"), 1u);
    EXPECT_EQ(readValue("Setting", "File"), 3u);
    // Prints any prompt messages, to show why the check failed.
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join('\n').toStdString();
}

// Screen readers find every button of the panel and the hub by a name, and
// the panel's function buttons carry their hover line as description.
TEST_F(Hub, EveryButtonHasAnAccessibleName) {
    // A panel with empty factories is enough for its buttons to exist.
    const PanelFactories factories;
    CJSmartPanel panel(factories, prompt, 0);
    CJSetAll hub(fakes.pages, prompt);
    show(hub);
    const struct {
        QWidget* window;
        int buttons;
    } windows[] = {{&panel, 9}, {&hub, 11}};
    for (const auto& w : windows) {
        int named = 0;
        for (CSkinButton* b : w.window->findChildren<CSkinButton*>()) {
            // Caption strips take no focus, and they are skipped from the count.
            if (b->focusPolicy() == Qt::NoFocus) continue;  // the hover strips
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << b->controlId();
            ++named;
        }
        EXPECT_EQ(named, w.buttons);
    }
    QAccessibleInterface* file =
        QAccessible::queryAccessibleInterface(panel.control(resources::panel::File));
    EXPECT_EQ(file->text(QAccessible::Name), "文件");
    EXPECT_EQ(file->text(QAccessible::Description), "保存扫描的图像");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(hub.control(resources::hub::Apply))
                  ->text(QAccessible::Name),
              "应用");
}

// The hub writes its words over wordless pictures: in Chinese it looks as it
// did when they were painted in (outside the page, which is the pages' own),
// and Tab reads down the page column, through the page, then along the
// bottom row, a ring marking the button with the keyboard.
TEST_F(Hub, WordsAreDrawnInChineseAsBeforeAndTabReadsColumnPageRow) {
    CJSetAll hub(fakes.pages, prompt);
    show(hub);
    // The screenshot kept from when the words were part of the pictures.
    QImage was = QImage(QString::fromStdString(testsupport::sourceDir()) +
                        "/tests/fixtures/looks/hub-zh_CN.png")
                     .convertToFormat(QImage::Format_RGB32);
    QImage shot = hub.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), was.size());
    // The page is left out of both; the screenshot was painted on another
    // CPU, so edges may differ a little.
    for (QImage* image : {&was, &shot}) {
        QPainter blank(image);
        // The page area is blanked in both images because pages draw their own content.
        blank.fillRect(CJSetAll::kPageRect, Qt::black);
    }
    EXPECT_TRUE(testsupport::samePicture(shot, was));

    const std::vector<std::pair<int, const char*>> words{{ids::PageFile, "扫描到文件"},
                                                         {ids::PageApplication1, "扫描到程序 1"},
                                                         {ids::PageApplication2, "扫描到程序 2"},
                                                         {ids::PageFax, "扫描到传真"},
                                                         {ids::PageOcr, "文字识别"},
                                                         {ids::PageCopy, "复印"},
                                                         {ids::PageEmail, "扫描到邮件"},
                                                         {ids::PageSettings, "设置"},
                                                         {ids::Apply, "应用"},
                                                         {ids::Defaults, "恢复默认"},
                                                         {ids::Close, "关闭"}};
    for (const auto& [id, text] : words)
        EXPECT_EQ(hub.control(id)->text(), QString::fromUtf8(text)) << id;

    // One round of Tab from the hub: what takes the focus, in order.
    const auto round = [&hub] {
        std::vector<QWidget*> seen;
        hub.setFocus();
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* w = QApplication::focusWidget();
            if (!seen.empty() && w == seen.front()) break;
            seen.push_back(w);
            if (auto* b = qobject_cast<CSkinButton*>(w)) {
                EXPECT_TRUE(b->showsFocusFrame()) << b->controlId();
            }
        }
        return seen;
    };
    // Side buttons in order minus the current one, which is disabled and skipped by Tab, then the
    // page, then Apply, Defaults and Close.
    const auto expected = [&hub](int page) {
        std::vector<QWidget*> order;
        for (int n = 1; n <= CJSetAll::kPageCount; ++n)
            if (n != page) order.push_back(hub.control(CJSetAll::sideButtonId(n)));
        order.push_back(hub.page(page));
        for (int id : {ids::Apply, ids::Defaults, ids::Close}) order.push_back(hub.control(id));
        return order;
    };
    EXPECT_EQ(round(), expected(kFilePage));
    // A page made later takes its place before the bottom row too.
    click(hub, ids::PageCopy);
    // The Copy page, built after the hub opened, still sits between the side column and the bottom
    // row.
    EXPECT_EQ(round(), expected(kCopyPage));
}
