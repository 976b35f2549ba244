#include "panel/CJSmartPanel.h"
#include "platform/RecordingPrompt.h"
#include "profiles/PanelFactories.h"
#include "resources/Bitmaps.h"
#include "resources/ResourceIds.h"
#include "widgets/CSkinButton.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <vector>

using namespace resources;
namespace ids = resources::panel;

namespace {

constexpr std::array kCaptionIds{
    ids::CaptionFile,  ids::CaptionApplication1, ids::CaptionApplication2, ids::CaptionFax,
    ids::CaptionEmail, ids::CaptionOcr,          ids::CaptionCopy,         ids::CaptionSettings};
constexpr std::array kPanelButtons{ids::Close,        ids::File, ids::Application1,
                                   ids::Application2, ids::Fax,  ids::Email,
                                   ids::Ocr,          ids::Copy, ids::Settings};

class PanelTest : public ::testing::Test {
  protected:
    void SetUp() override { PanelFactories::instance().clear(); }
    void TearDown() override { PanelFactories::instance().clear(); }

    void showPanel() {
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    QPoint centreOf(int id) { return panel.control(id)->geometry().center(); }
    std::vector<int> visibleCaptions() {
        std::vector<int> shown;
        for (int id : kCaptionIds)
            if (panel.control(id)->isVisible()) shown.push_back(id);
        return shown;
    }

    CJSmartPanel panel{0};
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
    for (int id : kCaptionIds) EXPECT_EQ(panel.control(id)->geometry(), QRect(2, 93, 596, 19));
    EXPECT_TRUE(visibleCaptions().empty());
    EXPECT_EQ(panel.control(ids::Close)->toolTip(), "关闭");
    EXPECT_TRUE(panel.control(ids::Close)->maskRegion().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), panel.control(ids::Close));
}

TEST_F(PanelTest, ShowsTheSkinAsAPersonSeesIt) {
    showPanel();
    const auto part = [](const QImage& image, const QRect& r) {
        return image.copy(r).convertToFormat(QImage::Format_RGB32);
    };
    const auto picture = [](int id) {
        return bitmapImage(id).convertToFormat(QImage::Format_RGB32);
    };
    QImage shot = panel.grab().toImage();
    EXPECT_EQ(part(shot, {0, 0, 560, 20}), part(picture(bmp::PanelBackground), {0, 0, 560, 20}));
    EXPECT_EQ(part(shot, {3, 27, 64, 64}), picture(bmp::FileNormal));
    EXPECT_EQ(part(shot, {528, 29, 64, 64}), picture(bmp::SettingsNormal));
    EXPECT_EQ(part(shot, {576, 5, 16, 19}), picture(bmp::CloseNormal));
    EXPECT_EQ(part(shot, {2, 93, 596, 19}), part(picture(bmp::PanelBackground), {2, 93, 596, 19}));

    QTest::mouseMove(&panel, {300, 10});
    QTest::mouseMove(&panel, centreOf(ids::Email));
    shot = panel.grab().toImage();
    EXPECT_EQ(part(shot, {303, 27, 64, 64}), picture(bmp::EmailHover));
    EXPECT_EQ(part(shot, {2, 93, 596, 19}), picture(bmp::CaptionEmail));

    panel.EnablePanelButtons(false);
    shot = panel.grab().toImage();
    EXPECT_EQ(part(shot, {303, 27, 64, 64}),
              picture(bmp::EmailNormal));  // disabled: the normal one
}

TEST_F(PanelTest, HoverCaptionsFollowTheMouse) {
    showPanel();
    const QPoint background(40, 105);
    QTest::mouseMove(&panel, {300, 10});
    QTest::mouseMove(&panel, centreOf(ids::File));
    EXPECT_EQ(visibleCaptions(), std::vector<int>{ids::CaptionFile});
    QTest::mouseMove(&panel, {72, 20});  // the background between File and Application 1
    EXPECT_TRUE(visibleCaptions().empty());
    QTest::mouseMove(&panel, centreOf(ids::Application1));
    EXPECT_EQ(visibleCaptions(), std::vector<int>{ids::CaptionApplication1});
    // Straight from one button to the next: leave, then enter.
    QTest::mouseMove(&panel, centreOf(ids::Settings));
    EXPECT_EQ(visibleCaptions(), std::vector<int>{ids::CaptionSettings});
    QTest::mouseMove(&panel, {560, 10});
    // The close button shows no caption.
    QTest::mouseMove(&panel, centreOf(ids::Close));
    EXPECT_TRUE(visibleCaptions().empty());
    EXPECT_TRUE(panel.control(ids::Close)->isHoverTracking());
    QTest::mouseMove(&panel, background);
}

TEST_F(PanelTest, AClickKeepsTheCaptionAndDisablesButtonsWhileTheFunctionRuns) {
    std::vector<bool> enabledDuringRun;
    std::vector<int> captionsDuringRun;
    bool runningDuringRun = false;
    QWidget* hostSeen = nullptr;
    PanelFactories::instance().setProfileRunner(Function::File, [&](QWidget* host) {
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
    for (const auto& f : kFunctions)
        if (f.function != Function::Settings)
            PanelFactories::instance().setProfileRunner(
                f.function, [&ran, fn = f.function](QWidget*) { ran.push_back(fn); });
    int hubRuns = 0;
    PanelFactories::instance().setSettingsHub([&](QWidget* owner) {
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

    PanelFactories::instance().setProfileRunner(
        Function::Fax, [](QWidget*) { throw std::runtime_error("device failure"); });
    EXPECT_THROW(panel.RunFunction(Function::Fax), std::runtime_error);
    for (int id : kPanelButtons) EXPECT_TRUE(panel.control(id)->isEnabled()) << id;
    EXPECT_FALSE(panel.isFunctionRunning());
}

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
    for (int id : kCaptionIds) EXPECT_TRUE(panel.control(id)->isEnabled()) << id;
    panel.EnablePanelButtons(true);
    for (int id : kPanelButtons) EXPECT_TRUE(panel.control(id)->isEnabled()) << id;
}

TEST_F(PanelTest, EnterOnTheFocusedCloseButtonEndsThePanel) {
    showPanel();
    QSignalSpy finished(&panel, &QDialog::finished);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].toInt(), QDialog::Rejected);
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(PanelTest, EscapeAndTheCloseButtonEndThePanel) {
    showPanel();
    QSignalSpy finished(&panel, &QDialog::finished);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(panel.isVisible());

    showPanel();
    QTest::mouseClick(panel.control(ids::Close), Qt::LeftButton, {}, {8, 8});
    EXPECT_EQ(finished.size(), 2);
    EXPECT_EQ(panel.result(), QDialog::Rejected);
}

TEST(PanelLaunch, ALaunchButtonIsPostedOnlyAfterThePanelIsShown) {
    for (int button : {0, 1, 4, 5, 6, -1}) {
        CJSmartPanel panel(button);
        std::vector<int> received;
        bool visibleWhenReceived = false;
        panel.setScannerButtonHandler([&](int b) {
            received.push_back(b);
            visibleWhenReceived = panel.isVisible();
        });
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
    EXPECT_TRUE(received.empty());
    QTRY_COMPARE(received.size(), 1u);
    EXPECT_EQ(received[0], 3);
}

TEST_F(PanelTest, AboutBoxOnlyOnItsSystemCommand) {
    platform::RecordingPrompt prompt;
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
    QTest::mousePress(&panel, Qt::LeftButton, {}, {300, 15});
    QTest::mouseMove(&panel, {340, 45});
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, {340, 45});
    QTRY_COMPARE(panel.pos(), start + QPoint(40, 30));
    // A press on a button does not drag.
    const QPoint before = panel.pos();
    QTest::mousePress(panel.control(ids::File), Qt::LeftButton, {}, {10, 10});
    QTest::mouseMove(panel.control(ids::File), {40, 40});
    QTest::mouseRelease(panel.control(ids::File), Qt::LeftButton, {}, {40, 40});
    EXPECT_EQ(panel.pos(), before);
}
