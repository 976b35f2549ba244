/*
 * Tests CJSmartPanel, the frameless 600x114 panel of nine skin buttons whose caption strip appears
 * on hover, along with the skin bitmaps it draws. PanelTest builds the panel from PanelFactories
 * and a RecordingPrompt with launch button 0; tests add profile runners or a settings hub to the
 * factories to see what a click runs. Tests check layout, pictures, words drawn in Chinese and
 * English, Tab order and its focus ring, hover captions, buttons disabled while a function runs
 * and restored after a throw, Enter and Escape, launch and queued scanner buttons, the about box
 * and dragging.
 */
#include "Pictures.h"
#include "Sandbox.h"
#include "panel/CJSmartPanel.h"
#include "platform/RecordingPrompt.h"
#include "profiles/PanelFactories.h"
#include "resources/Bitmaps.h"
#include "resources/ResourceIds.h"
#include "resources/Translations.h"
#include "widgets/CSkinButton.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <map>
#include <vector>

using namespace resources;
namespace ids = resources::panel;

namespace {

// The eight hover caption strips, which all share one rectangle.
constexpr std::array kCaptionIds{
    ids::CaptionFile,  ids::CaptionApplication1, ids::CaptionApplication2, ids::CaptionFax,
    ids::CaptionEmail, ids::CaptionOcr,          ids::CaptionCopy,         ids::CaptionSettings};
// The nine panel buttons; Close comes first here but last in Tab order.
constexpr std::array kPanelButtons{ids::Close,        ids::File, ids::Application1,
                                   ids::Application2, ids::Fax,  ids::Email,
                                   ids::Ocr,          ids::Copy, ids::Settings};

// Both sides of a comparison go to RGB32, so pixel equality does not depend on the source format.
QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}
QImage rgb(const QPixmap& pixmap) {
    return rgb(pixmap.toImage());
}
// How a window looked when its words were painted into the pictures.
QImage fixture(const char* name) {
    return rgb(QImage(QString::fromStdString(testsupport::sourceDir()) + "/tests/fixtures/looks/" +
                      QString::fromLatin1(name)));
}

class PanelTest : public ::testing::Test {
  protected:
    void showPanel() {
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    // Controls are direct children of the panel, so geometry is already in panel coordinates.
    QPoint centreOf(int id) { return panel.control(id)->geometry().center(); }
    std::vector<int> visibleCaptions() {
        std::vector<int> shown;
        for (int id : kCaptionIds)
            if (panel.control(id)->isVisible()) shown.push_back(id);
        return shown;
    }

    platform::RecordingPrompt prompt;
    PanelFactories factories;
    // Launch button 0 posts nothing when the panel is shown, as PanelLaunch checks.
    CJSmartPanel panel{factories, prompt, 0};
};

}  // namespace

TEST_F(PanelTest, LaysOutNineButtonsAndHiddenCaptions) {
    showPanel();
    EXPECT_EQ(panel.windowTitle(), "HotKey_Q9X3");
    EXPECT_EQ(panel.size(), QSize(600, 114));
    EXPECT_TRUE(panel.windowFlags() & Qt::FramelessWindowHint);
    const std::vector<std::pair<int, QRect>> places{
        {ids::Close, {576, 5, 20, 20}},        {ids::File, {3, 27, 64, 64}},
        {ids::Application1, {78, 27, 64, 64}}, {ids::Application2, {153, 27, 64, 64}},
        {ids::Fax, {228, 27, 64, 64}},         {ids::Email, {303, 27, 64, 64}},
        {ids::Ocr, {378, 27, 64, 64}},         {ids::Copy, {453, 27, 64, 64}},
        {ids::Settings, {528, 29, 64, 64}}};
    for (const auto& [id, rect] : places) EXPECT_EQ(panel.control(id)->geometry(), rect) << id;
    // All eight strips share one rectangle, and none is visible before any hover.
    for (int id : kCaptionIds) EXPECT_EQ(panel.control(id)->geometry(), QRect(2, 93, 596, 19));
    EXPECT_TRUE(visibleCaptions().empty());
    EXPECT_EQ(panel.control(ids::Close)->toolTip(), "关闭");
    EXPECT_TRUE(panel.control(ids::Close)->maskRegion().isEmpty());
    // Opening puts the keyboard focus on Close.
    EXPECT_EQ(QApplication::focusWidget(), panel.control(ids::Close));
}

TEST_F(PanelTest, ShowsTheSkinAsAPersonSeesIt) {
    showPanel();
    // Each state's picture, with the tile's name drawn in the box under its glyph.
    const auto tile = [this](int id) { return rgb(panel.control(id)->grab()).copy(0, 0, 64, 39); };
    const auto picture = [](int id) { return rgb(bitmapImage(id)).copy(0, 0, 64, 39); };
    QImage shot = rgb(panel.grab());
    using testsupport::samePicture;
    EXPECT_TRUE(samePicture(shot.copy(0, 0, 30, 20),
                            rgb(bitmapImage(bmp::PanelBackground)).copy(0, 0, 30, 20)));
    EXPECT_TRUE(samePicture(tile(ids::File), picture(bmp::FileNormal)));
    EXPECT_TRUE(samePicture(tile(ids::Settings), picture(bmp::SettingsNormal)));
    EXPECT_TRUE(samePicture(shot.copy(576, 5, 16, 19), rgb(bitmapImage(bmp::CloseNormal))));

    // Moving onto the background first makes the next move an enter on the button.
    QTest::mouseMove(&panel, {300, 10});
    QTest::mouseMove(&panel, centreOf(ids::Email));
    EXPECT_TRUE(samePicture(tile(ids::Email), picture(bmp::EmailHover)));
    // The first 18 columns hold the caption's lead picture; the caption text is drawn from x 18
    // onward.
    EXPECT_TRUE(samePicture(rgb(panel.grab()).copy(2, 93, 18, 19),
                            rgb(bitmapImage(bmp::CaptionEmail)).copy(0, 0, 18, 19)));

    // A disabled button shows its normal picture even with the mouse over it.
    panel.EnablePanelButtons(false);
    // Disabled: the normal one.
    EXPECT_TRUE(samePicture(tile(ids::Email), picture(bmp::EmailNormal)));
}

// The pictures carry no words; the panel writes them over the pictures. In
// Chinese it looks exactly as it did when the words were painted in (the
// screenshots kept from then), and in English only the words change.
TEST_F(PanelTest, WordsAreDrawnOverThePicturesInTheDesktopsLanguage) {
    showPanel();
    // The screenshots were painted on another CPU: edges may differ a little.
    const QImage chinese = rgb(panel.grab());
    EXPECT_TRUE(testsupport::samePicture(chinese, fixture("panel-zh_CN.png")));
    QTest::mouseMove(&panel, {300, 10});
    QTest::mouseMove(&panel, centreOf(ids::File));
    EXPECT_TRUE(testsupport::samePicture(rgb(panel.grab()), fixture("panel-hover-zh_CN.png")));
    // Moving off clears the hover, so its caption does not remain on the panel.
    QTest::mouseMove(&panel, {300, 10});

    const struct {
        int tile, strip;
        const char *name, *line, *english;
    } words[] = {
        {ids::File, ids::CaptionFile, "文件", "保存扫描的图像", "File"},
        {ids::Application1, ids::CaptionApplication1, "应用程序1",
         "保存扫描的图像，并用应用程序 1 打开", "App 1"},
        {ids::Application2, ids::CaptionApplication2, "应用程序2",
         "保存扫描的图像，并用应用程序 2 打开", "App 2"},
        {ids::Fax, ids::CaptionFax, "传真", "用传真功能传送所保存的扫描图像", "Fax"},
        {ids::Email, ids::CaptionEmail, "邮件", "用邮件程序传送扫描的图像", "Email"},
        {ids::Ocr, ids::CaptionOcr, "文字识别", "用 OCR 程序编辑扫描的图像", "OCR"},
        {ids::Copy, ids::CaptionCopy, "复印", "打印扫描的图像", "Copy"},
        {ids::Settings, ids::CaptionSettings, "设置", "设置各功能和扫描仪按键", "Settings"},
    };
    for (const auto& w : words) {
        EXPECT_EQ(panel.control(w.tile)->text(), QString::fromUtf8(w.name));
        const CSkinButton* strip = panel.control(w.strip);
        ASSERT_TRUE(strip->caption());
        EXPECT_EQ(strip->caption()->lead, QString::fromUtf8(w.name));
        EXPECT_EQ(strip->text(), QString::fromUtf8(w.line));
    }

    // Installs English translations and restores the default in the destructor, which also runs
    // when an ASSERT leaves the test early.
    struct English {
        English() { installTranslations(QLocale(QStringLiteral("en_US"))); }
        ~English() { installTranslations(); }
    } english;
    // Built while English is installed, so its words come from the English translations.
    CJSmartPanel other(factories, prompt, 0);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    for (const auto& w : words)
        EXPECT_EQ(other.control(w.tile)->text(), QString::fromUtf8(w.english));
    EXPECT_EQ(other.control(ids::CaptionFile)->text(), "Save the scanned image");

    // Only the words' places differ from the Chinese panel, and each of them does.
    std::vector<QRect> places{{32, 2, 400, 21}, {2, 93, 596, 19}};
    for (const auto& w : words)
        places.push_back(panel.control(w.tile)->geometry().adjusted(0, 39, 0, -7));
    const QImage shot = rgb(other.grab());
    std::vector<int> changed(places.size(), 0);
    int elsewhere = 0;
    // Each differing pixel is credited to the first place containing it; any outside every place
    // is counted as elsewhere.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) == chinese.pixel(x, y)) continue;
            const auto it = std::find_if(places.begin(), places.end(),
                                         [&](const QRect& r) { return r.contains(x, y); });
            if (it == places.end())
                ++elsewhere;
            else
                ++changed[it - places.begin()];
        }
    EXPECT_EQ(elsewhere, 0);
    // Every place, each title, strip and tile, must show some change in English.
    for (std::size_t i = 0; i < places.size(); ++i) EXPECT_GT(changed[i], 0) << i;
}

// Tab goes as the panel reads, the close button at the top first, then the
// tiles left to right; the button with the keyboard shows a ring.
TEST_F(PanelTest, TabWalksTheButtonsInReadingOrderShowingTheRing) {
    showPanel();
    ASSERT_EQ(QApplication::focusWidget(), panel.control(ids::Close));
    // Focus from opening shows no ring; only keyboard navigation does.
    EXPECT_FALSE(panel.control(ids::Close)->showsFocusFrame());  // focused by opening, no ring
    std::map<int, QImage> plain;
    // Pictures of each button taken before any ring is drawn.
    for (int id : kPanelButtons) plain[id] = rgb(panel.control(id)->grab());

    std::vector<int> order;
    // Nine Tabs, one per button, ending back on Close.
    for (std::size_t i = 0; i < kPanelButtons.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* b = qobject_cast<CSkinButton*>(QApplication::focusWidget());
        ASSERT_TRUE(b);
        order.push_back(b->controlId());
        EXPECT_TRUE(b->showsFocusFrame()) << b->controlId();
        EXPECT_NE(rgb(b->grab()), plain[b->controlId()]) << b->controlId();
    }
    EXPECT_EQ(order,
              (std::vector<int>{ids::File, ids::Application1, ids::Application2, ids::Fax,
                                ids::Email, ids::Ocr, ids::Copy, ids::Settings, ids::Close}));
    // Once focus moves on, File draws exactly as before.
    EXPECT_EQ(rgb(panel.control(ids::File)->grab()), plain[ids::File]);  // the ring moved on
}

// The skin pictures of the panel and the hub leave the words' places empty:
// every row of each place is one colour (a word would break it).
TEST(SkinPictures, PanelAndHubPicturesCarryNoWords) {
    // Background areas kept for the panel title, the caption strip and the hub's headings.
    std::vector<std::pair<int, QRect>> places{
        {bmp::PanelBackground, {32, 2, 400, 21}}, {bmp::PanelBackground, {10, 95, 580, 15}},
        {bmp::HubBackground, {40, 13, 100, 24}},  {bmp::HubBackground, {16, 38, 124, 20}},
        {bmp::HubBackground, {150, 2, 540, 32}},
    };
    for (int id : {bmp::FileNormal,  bmp::FilePressed,    bmp::FileHover,       bmp::App1Normal,
                   bmp::App1Pressed, bmp::App1Hover,      bmp::App2Normal,      bmp::App2Pressed,
                   bmp::App2Hover,   bmp::FaxNormal,      bmp::FaxPressed,      bmp::FaxHover,
                   bmp::EmailNormal, bmp::EmailPressed,   bmp::EmailHover,      bmp::OcrNormal,
                   bmp::OcrPressed,  bmp::OcrHover,       bmp::CopyNormal,      bmp::CopyPressed,
                   bmp::CopyHover,   bmp::SettingsNormal, bmp::SettingsPressed, bmp::SettingsHover})
        places.push_back({id, {6, 39, 52, 18}});
    for (int id : {bmp::CaptionFile, bmp::CaptionApp1, bmp::CaptionApp2, bmp::CaptionFax,
                   bmp::CaptionEmail, bmp::CaptionOcr, bmp::CaptionCopy, bmp::CaptionSettings})
        places.push_back({id, {18, 2, 570, 15}});
    for (int id : {bmp::SideFileNormal,     bmp::SideFilePressed,     bmp::SideFileHover,
                   bmp::SideApp1Normal,     bmp::SideApp1Pressed,     bmp::SideApp1Hover,
                   bmp::SideApp2Normal,     bmp::SideApp2Pressed,     bmp::SideApp2Hover,
                   bmp::SideFaxNormal,      bmp::SideFaxPressed,      bmp::SideFaxHover,
                   bmp::SideOcrNormal,      bmp::SideOcrPressed,      bmp::SideOcrHover,
                   bmp::SideCopyNormal,     bmp::SideCopyPressed,     bmp::SideCopyHover,
                   bmp::SideEmailNormal,    bmp::SideEmailPressed,    bmp::SideEmailHover,
                   bmp::SideSettingsNormal, bmp::SideSettingsPressed, bmp::SideSettingsHover})
        places.push_back({id, {36, 9, 80, 15}});
    for (int id : {bmp::ApplyNormal, bmp::ApplyPressed, bmp::ApplyHover, bmp::DefaultsNormal,
                   bmp::DefaultsPressed, bmp::DefaultsHover, bmp::HubCloseNormal,
                   bmp::HubClosePressed, bmp::HubCloseHover})
        places.push_back({id, {12, 7, 86, 20}});

    // Every row of each place must be one colour, compared with the row's leftmost pixel.
    for (const auto& [id, place] : places) {
        const QImage image = rgb(bitmapImage(id));
        ASSERT_FALSE(image.isNull()) << id;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                if (image.pixel(x, y) != image.pixel(place.left(), y)) {
                    ADD_FAILURE() << "bitmap " << id << " has marks at " << x << "," << y;
                    // Pushing x and y to their ends leaves both loops after the first mark, so
                    // each bitmap reports one failure.
                    x = place.right();
                    y = place.bottom();
                }
    }
}

TEST_F(PanelTest, HoverCaptionsFollowTheMouse) {
    showPanel();
    const QPoint background(40, 105);
    QTest::mouseMove(&panel, {300, 10});
    QTest::mouseMove(&panel, centreOf(ids::File));
    EXPECT_EQ(visibleCaptions(), std::vector<int>{ids::CaptionFile});
    // (72, 20) falls in the gap between File, which ends at x 66, and Application 1, which starts
    // at x 78.
    QTest::mouseMove(&panel, {72, 20});  // the background between File and Application 1
    EXPECT_TRUE(visibleCaptions().empty());
    QTest::mouseMove(&panel, centreOf(ids::Application1));
    EXPECT_EQ(visibleCaptions(), std::vector<int>{ids::CaptionApplication1});
    // Straight from one button to the next: leave, then enter.
    QTest::mouseMove(&panel, centreOf(ids::Settings));
    EXPECT_EQ(visibleCaptions(), std::vector<int>{ids::CaptionSettings});
    // Background near Close, so the next move enters Close from outside.
    QTest::mouseMove(&panel, {560, 10});
    // The close button shows no caption.
    QTest::mouseMove(&panel, centreOf(ids::Close));
    EXPECT_TRUE(visibleCaptions().empty());
    // Close still tracks hover even though it shows no caption.
    EXPECT_TRUE(panel.control(ids::Close)->isHoverTracking());
    QTest::mouseMove(&panel, background);
}

TEST_F(PanelTest, AClickKeepsTheCaptionAndDisablesButtonsWhileTheFunctionRuns) {
    std::vector<bool> enabledDuringRun;
    std::vector<int> captionsDuringRun;
    bool runningDuringRun = false;
    QWidget* hostSeen = nullptr;
    // The runner records what the panel looks like while the function is running.
    factories.setProfileRunner(Function::File, [&](QWidget* host) {
        hostSeen = host;
        runningDuringRun = panel.isFunctionRunning();
        for (int id : kPanelButtons) enabledDuringRun.push_back(panel.control(id)->isEnabled());
        captionsDuringRun = visibleCaptions();
    });
    showPanel();
    QTest::mouseMove(&panel, {300, 10});
    QTest::mouseMove(&panel, centreOf(ids::File));
    QTest::mouseClick(panel.control(ids::File), Qt::LeftButton, {}, {32, 32});

    EXPECT_EQ(hostSeen, &panel);
    EXPECT_TRUE(runningDuringRun);
    // All nine buttons are disabled while the function runs and enabled again afterwards.
    EXPECT_EQ(enabledDuringRun, std::vector<bool>(kPanelButtons.size(), false));
    EXPECT_EQ(captionsDuringRun, std::vector<int>{ids::CaptionFile});
    for (int id : kPanelButtons) EXPECT_TRUE(panel.control(id)->isEnabled()) << id;
    EXPECT_FALSE(panel.isFunctionRunning());
    // No leave notice after the press: the caption stays.
    QTest::mouseMove(&panel, {300, 10});
    EXPECT_EQ(visibleCaptions(), std::vector<int>{ids::CaptionFile});
}

TEST_F(PanelTest, ButtonsRunTheirOwnFunctionAndComeBackAfterAFailure) {
    std::vector<Function> ran;
    // Every profile function records itself, so the click order can be compared.
    for (const auto& f : kFunctions)
        if (f.function != Function::Settings)
            factories.setProfileRunner(f.function,
                                       [&ran, fn = f.function](QWidget*) { ran.push_back(fn); });
    int hubRuns = 0;
    // The settings hub callback receives the panel as its owner.
    factories.setSettingsHub([&](QWidget* owner) {
        EXPECT_EQ(owner, &panel);
        ++hubRuns;
    });
    showPanel();
    for (int id : {ids::Copy, ids::File, ids::Application1, ids::Fax, ids::Email, ids::Ocr,
                   ids::Application2})
        QTest::mouseClick(panel.control(id), Qt::LeftButton, {}, {32, 32});
    EXPECT_EQ(ran, (std::vector<Function>{Function::Copy, Function::File, Function::Application1,
                                          Function::Fax, Function::Email, Function::Ocr,
                                          Function::Application2}));
    QTest::mouseClick(panel.control(ids::Settings), Qt::LeftButton, {}, {32, 32});
    EXPECT_EQ(hubRuns, 1);

    // A runner that throws: RunFunction lets the exception through, yet the buttons come back and
    // the running flag clears.
    factories.setProfileRunner(Function::Fax,
                               [](QWidget*) { throw std::runtime_error("device failure"); });
    EXPECT_THROW(panel.RunFunction(Function::Fax), std::runtime_error);
    for (int id : kPanelButtons) EXPECT_TRUE(panel.control(id)->isEnabled()) << id;
    EXPECT_FALSE(panel.isFunctionRunning());
}

// Default factories register nothing, so clicks change nothing and the panel stays open.
TEST_F(PanelTest, WithoutRegisteredPagesButtonsDoNothing) {
    showPanel();
    QTest::mouseClick(panel.control(ids::File), Qt::LeftButton, {}, {32, 32});
    QTest::mouseClick(panel.control(ids::Settings), Qt::LeftButton, {}, {32, 32});
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.control(ids::File)->isEnabled());
}

TEST_F(PanelTest, EnablePanelButtonsCoversTheNineButtonsOnly) {
    panel.EnablePanelButtons(false);
    for (int id : kPanelButtons) EXPECT_FALSE(panel.control(id)->isEnabled()) << id;
    // Caption strips keep their enabled state; only the nine buttons change.
    for (int id : kCaptionIds) EXPECT_TRUE(panel.control(id)->isEnabled()) << id;
    panel.EnablePanelButtons(true);
    for (int id : kPanelButtons) EXPECT_TRUE(panel.control(id)->isEnabled()) << id;
}

TEST_F(PanelTest, EnterOnTheFocusedCloseButtonEndsThePanel) {
    showPanel();
    QSignalSpy finished(&panel, &QDialog::finished);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(finished.size(), 1);
    // Enter on the focused Close rejects the dialog.
    EXPECT_EQ(finished[0][0].toInt(), QDialog::Rejected);
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(PanelTest, EscapeAndTheCloseButtonEndThePanel) {
    showPanel();
    QSignalSpy finished(&panel, &QDialog::finished);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(panel.isVisible());

    // Shown again so the Close button can end it a second time; finished now counts 2.
    showPanel();
    QTest::mouseClick(panel.control(ids::Close), Qt::LeftButton, {}, {8, 8});
    EXPECT_EQ(finished.size(), 2);
    EXPECT_EQ(panel.result(), QDialog::Rejected);
}

TEST(PanelLaunch, ALaunchButtonIsPostedOnlyAfterThePanelIsShown) {
    const PanelFactories factories;
    platform::LogPromptService prompt;
    // Only launch buttons 1 to 5 are posted; 0, 6 and -1 post nothing.
    for (int button : {0, 1, 4, 5, 6, -1}) {
        CJSmartPanel panel(factories, prompt, button);
        std::vector<int> received;
        bool visibleWhenReceived = false;
        panel.setScannerButtonHandler([&](int b) {
            received.push_back(b);
            visibleWhenReceived = panel.isVisible();
        });
        // Nothing is delivered before show, even with pending events processed.
        QCoreApplication::processEvents();
        EXPECT_TRUE(received.empty());
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        QCoreApplication::processEvents();
        if (button >= 1 && button <= 5) {
            ASSERT_EQ(received, std::vector<int>{button});
            EXPECT_TRUE(visibleWhenReceived);
        } else {
            EXPECT_TRUE(received.empty()) << button;
        }
        // Showing again (a restore) does not post it twice.
        panel.hide();
        panel.show();
        QCoreApplication::processEvents();
        EXPECT_LE(received.size(), 1u);
    }
}

TEST_F(PanelTest, ScannerButtonsPostedLaterReachTheHandler) {
    std::vector<int> received;
    panel.setScannerButtonHandler([&](int b) { received.push_back(b); });
    panel.postScannerButton(3);
    // Posting is queued: nothing arrives until the event loop runs, which QTRY_COMPARE provides.
    EXPECT_TRUE(received.empty());
    QTRY_COMPARE(received.size(), 1u);
    EXPECT_EQ(received[0], 3);
}

TEST_F(PanelTest, AboutBoxOnlyOnItsSystemCommand) {
    // Restore is an ordinary system command and shows no about box.
    panel.systemCommand(CJSmartPanel::kScRestore);
    EXPECT_TRUE(prompt.records().empty());
    panel.systemCommand(0x0013);  // low four bits are ignored
    ASSERT_EQ(prompt.records().size(), 1u);
    EXPECT_EQ(prompt.records()[0].caption, "关于 HotKey_Q9X3");
    EXPECT_TRUE(prompt.records()[0].text.startsWith("HotKey_Q9X3 1.0 版"));
}

TEST_F(PanelTest, DraggingTheBackgroundMovesThePanel) {
    showPanel();
    const QPoint start = panel.pos();
    // (300, 15) is background; QTRY_COMPARE allows for the window move to land asynchronously.
    QTest::mousePress(&panel, Qt::LeftButton, {}, {300, 15});
    QTest::mouseMove(&panel, {340, 45});
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, {340, 45});
    QTRY_COMPARE(panel.pos(), start + QPoint(40, 30));
    // A press on a button does not drag.
    const QPoint before = panel.pos();
    // A press that starts on a button is the button's, so moving the mouse does not drag the
    // panel.
    QTest::mousePress(panel.control(ids::File), Qt::LeftButton, {}, {10, 10});
    QTest::mouseMove(panel.control(ids::File), {40, 40});
    QTest::mouseRelease(panel.control(ids::File), Qt::LeftButton, {}, {40, 40});
    EXPECT_EQ(panel.pos(), before);
}
