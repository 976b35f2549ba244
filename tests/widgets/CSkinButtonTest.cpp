#include "resources/Bitmaps.h"
#include "resources/ResourceIds.h"
#include "widgets/CSkinButton.h"
#include "widgets/SkinMessages.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace resources;

namespace {

// A shown window holding the buttons, so mouse moves produce enter and leave.
struct Host {
    QWidget window;
    Host() {
        window.resize(300, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    CSkinButton* add(int id, QRect geometry,
                     CSkinButton::Kind kind = CSkinButton::Kind::PushButton) {
        auto* b = new CSkinButton(id, &window, kind);
        b->setGeometry(geometry);
        b->show();
        return b;
    }
};

QImage shot(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
QImage picture(int id) {
    return bitmapImage(id).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(SkinMask, RegionIsTheUnionOfNonWhiteRuns) {
    QImage mask(5, 3, QImage::Format_RGB32);
    mask.fill(Qt::white);
    mask.setPixel(0, 0, qRgb(0, 0, 0));
    mask.setPixel(1, 0, qRgb(10, 10, 10));
    mask.setPixel(4, 1, qRgb(0, 0, 0));        // a run reaching the end of the row
    mask.setPixel(2, 2, qRgb(254, 255, 255));  // almost white counts as shape
    const QRegion r = CSkinButton::regionFromMask(mask);
    QRegion expected = QRegion(0, 0, 2, 1) + QRegion(4, 1, 1, 1) + QRegion(2, 2, 1, 1);
    EXPECT_TRUE((r ^ expected).isEmpty());
    EXPECT_TRUE(CSkinButton::regionFromMask(QImage()).isEmpty());
    QImage white(4, 4, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_TRUE(CSkinButton::regionFromMask(white).isEmpty());
}

TEST(SkinMask, FunctionMaskGivesTheFullRectangleAndSizesAnUnscaledButton) {
    Host host;
    auto* b = host.add(panel::File, {3, 27, 64, 64});
    b->SetSkin(bmp::FileNormal, bmp::FilePressed, bmp::FileHover, bmp::FileNormal, 0,
               bmp::FunctionMask, 0, 0, 0);
    EXPECT_TRUE((b->maskRegion() ^ QRegion(0, 0, 76, 76)).isEmpty());
    EXPECT_EQ(b->size(), QSize(76, 76));
    EXPECT_EQ(b->pos(), QPoint(3, 27));  // resized, not moved

    // The close button's mask does not exist: no region, size unchanged.
    auto* close = host.add(panel::Close, {576, 5, 20, 20});
    close->SetSkin(bmp::CloseNormal, bmp::ClosePressed, bmp::CloseHover, bmp::CloseNormal, 0,
                   bmp::CloseMask, 0, 0, 0);
    EXPECT_TRUE(close->maskRegion().isEmpty());
    EXPECT_EQ(close->size(), QSize(20, 20));
}

TEST(SkinButton, DrawsTheStatePictureWithFallbacks) {
    Host host;
    auto* b = host.add(1, {0, 0, 64, 64});
    b->SetSkin(bmp::FileNormal, bmp::FilePressed, bmp::FileHover, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(shot(b), picture(bmp::FileNormal));
    b->setDown(true);
    EXPECT_EQ(shot(b), picture(bmp::FilePressed));
    b->setDown(false);
    b->setEnabled(false);  // no disabled picture: the normal one
    EXPECT_EQ(shot(b), picture(bmp::FileNormal));
    b->SetSkin(bmp::FileNormal, bmp::FilePressed, bmp::FileHover, bmp::FilePressed, 0, 0, 0, 0, 0);
    EXPECT_EQ(shot(b), picture(bmp::FilePressed));

    // Draw modes: 1 stretches, 0 leaves the rest of a larger button untouched.
    b->setEnabled(true);
    b->resize(128, 128);
    b->SetSkin(bmp::FileNormal, 0, 0, 0, 0, 0, 1, 0, 0);
    const QImage stretched = shot(b), normal = picture(bmp::FileNormal);
    for (QPoint at : {QPoint(0, 0), QPoint(20, 90), QPoint(64, 64), QPoint(127, 127)})
        EXPECT_EQ(stretched.pixel(at), normal.pixel(at.x() / 2, at.y() / 2))
            << at.x() << "," << at.y();
    EXPECT_EQ(b->drawMode(), 1);
    b->SetSkin(bmp::FileNormal, 0, 0, 0, 0, 0, 7, 0, 0);
    EXPECT_EQ(b->drawMode(), 2);                                        // limited to 0..2
    EXPECT_EQ(shot(b).copy(64, 64, 64, 64), picture(bmp::FileNormal));  // tiled
}

TEST(SkinButton, HoverNoticesAndAPressEndsTrackingSilently) {
    Host host;
    auto* b = host.add(1012, {10, 10, 64, 64});
    b->SetSkin(bmp::App1Normal, bmp::App1Pressed, bmp::App1Hover, 0, 0, 0, 0, 0, 0);
    QSignalSpy hover(b, &CSkinButton::skinHover);

    QTest::mouseMove(&host.window, {150, 150});
    QTest::mouseMove(&host.window, {40, 40});
    ASSERT_EQ(hover.size(), 1);
    EXPECT_EQ(hover[0], (QVariantList{kSkinHoverEntered, 1012}));
    EXPECT_EQ(shot(b), picture(bmp::App1Hover));
    QTest::mouseMove(&host.window, {42, 42});
    EXPECT_EQ(hover.size(), 1);  // one notice per entry

    QTest::mouseMove(&host.window, {150, 150});
    ASSERT_EQ(hover.size(), 2);
    EXPECT_EQ(hover[1], (QVariantList{kSkinHoverLeft, 1012}));
    EXPECT_EQ(shot(b), picture(bmp::App1Normal));

    // Enter, click, leave: no leave notice after the press.
    QTest::mouseMove(&host.window, {40, 40});
    ASSERT_EQ(hover.size(), 3);
    QTest::mouseClick(b, Qt::LeftButton, {}, {30, 30});
    EXPECT_FALSE(b->isHoverTracking());
    QTest::mouseMove(&host.window, {150, 150});
    EXPECT_EQ(hover.size(), 3);
}

TEST(SkinButton, DraggingOffAndBackTogglesThePressedPictureAndOutsideReleaseDoesNotClick) {
    Host host;
    auto* b = host.add(7, {10, 10, 64, 64});
    b->SetSkin(bmp::FileNormal, bmp::FilePressed, bmp::FileHover, 0, 0, 0, 0, 0, 0);
    QSignalSpy commands(b, &CSkinButton::command);

    QTest::mousePress(b, Qt::LeftButton, {}, {30, 30});
    EXPECT_TRUE(b->isDown());
    QTest::mouseMove(b, {120, 30});
    EXPECT_FALSE(b->isDown());
    EXPECT_EQ(shot(b), picture(bmp::FileNormal));
    QTest::mouseMove(b, {30, 30});
    EXPECT_TRUE(b->isDown());
    EXPECT_EQ(shot(b), picture(bmp::FilePressed));
    QTest::mouseMove(b, {120, 30});
    QTest::mouseRelease(b, Qt::LeftButton, {}, {120, 30});
    EXPECT_EQ(commands.size(), 0);

    QTest::mouseClick(b, Qt::LeftButton, {}, {30, 30});
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0][0].toInt(), 7);
}

// The panel's function buttons carry a 76 x 76 mask but are 64 x 64: only
// the button itself is the button.
TEST(SkinButton, TheMaskBeyondTheButtonIsNotTheButton) {
    struct Case {
        QPoint at;
        bool on;
    } cases[] = {{{63, 63}, true},  {{0, 0}, true},    {{64, 30}, false}, {{30, 64}, false},
                 {{70, 30}, false}, {{30, 75}, false}, {{75, 75}, false}, {{-1, 30}, false}};
    for (const Case& c : cases) {
        Host host;
        auto* b = host.add(panel::File, {10, 10, 64, 64});
        b->SetSkin(bmp::FileNormal, bmp::FilePressed, bmp::FileHover, bmp::FileNormal, 0,
                   bmp::FunctionMask, 0, 0, 0);
        b->setGeometry(10, 10, 64, 64);
        ASSERT_EQ(b->maskRegion().boundingRect(), QRect(0, 0, 76, 76));
        QSignalSpy commands(b, &CSkinButton::command);
        QTest::mousePress(b, Qt::LeftButton, {}, {30, 30});
        QTest::mouseMove(b, c.at);
        EXPECT_EQ(b->isDown(), c.on) << c.at.x() << "," << c.at.y();
        QTest::mouseRelease(b, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(commands.size(), c.on ? 1 : 0) << c.at.x() << "," << c.at.y();
    }
}

TEST(SkinButton, EnterOnTheFocusedButtonSendsItsCommand) {
    Host host;
    auto* other = host.add(1, {0, 0, 20, 20});
    auto* b = host.add(1000, {30, 0, 20, 20});
    QSignalSpy otherCommands(other, &CSkinButton::command);
    QSignalSpy commands(b, &CSkinButton::command);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Return);
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[0][0].toInt(), 1000);
    EXPECT_EQ(otherCommands.size(), 0);
}

TEST(SkinButton, CheckBoxTogglesOnClickAndSpaceAndShowsPressedWhileChecked) {
    Host host;
    auto* box = host.add(1055, {10, 10, 20, 20}, CSkinButton::Kind::CheckBox);
    box->SetSkin(bmp::CheckEmpty, bmp::CheckTicked, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(box->GetCheck(), 0);
    QTest::mouseClick(box, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(box->GetCheck(), 1);
    EXPECT_EQ(shot(box), picture(bmp::CheckTicked));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->GetCheck(), 0);
    EXPECT_TRUE(box->showsFocusFrame());  // the keyboard is in use
    box->clearFocus();
    EXPECT_EQ(shot(box), picture(bmp::CheckEmpty));
    // Released outside: no toggle.
    QTest::mousePress(box, Qt::LeftButton, {}, {5, 5});
    QTest::mouseRelease(box, Qt::LeftButton, {}, {50, 5});
    EXPECT_EQ(box->GetCheck(), 0);

    auto* push = host.add(1, {40, 10, 20, 20});
    push->SetCheck(1);
    EXPECT_EQ(push->GetCheck(), 0);
    QTest::mouseClick(push, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(push->GetCheck(), 0);
}

TEST(SkinButton, SettingARadioClearsTheOthersOfItsGroupThroughAPostedEvent) {
    Host host;
    auto* fit = host.add(1042, {10, 10, 17, 15}, CSkinButton::Kind::RadioButton);
    auto* actual = host.add(1043, {40, 10, 17, 15}, CSkinButton::Kind::RadioButton);
    auto* elsewhere = host.add(9, {70, 10, 17, 15}, CSkinButton::Kind::RadioButton);
    elsewhere->setRadioGroup(1);
    elsewhere->SetCheck(1);

    fit->SetCheck(1);
    QCoreApplication::processEvents();
    actual->SetCheck(1);
    EXPECT_EQ(fit->GetCheck(), 1);  // cleared only once the posted event is handled
    QTRY_COMPARE(fit->GetCheck(), 0);
    EXPECT_EQ(actual->GetCheck(), 1);

    QTest::mouseClick(fit, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(fit->GetCheck(), 1);
    QTRY_COMPARE(actual->GetCheck(), 0);

    actual->setFocus();
    QTest::keyClick(actual, Qt::Key_Space);
    EXPECT_EQ(actual->GetCheck(), 1);
    QTRY_COMPARE(fit->GetCheck(), 0);

    // Clearing sends nothing: the others keep their state.
    actual->SetCheck(0);
    fit->SetCheck(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(actual->GetCheck(), 0);
    EXPECT_EQ(elsewhere->GetCheck(), 1);  // another group
}

namespace {

// Where a colour occurs in a picture: the bounding box of its exact pixels.
QRect inkBox(const QImage& image, QColor ink) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == ink) box |= QRect(x, y, 1, 1);
    return box;
}

// Pixels that differ between two pictures of one size, as a bounding box.
QRect changed(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);

}  // namespace

// The words are drawn over the picture, inside their box, in the ink of the
// look shown; the disabled state takes the look of the picture it shows.
TEST(SkinButton, CaptionIsDrawnInItsBoxInTheInkOfEachLook) {
    Host host;
    auto* b = host.add(1, {0, 0, 64, 64});
    b->SetSkin(bmp::FileNormal, bmp::FilePressed, bmp::FileHover, 0, 0, 0, 0, 0, 0);
    SkinCaption c;
    c.box = QRectF(0, 20, 64, 40);
    c.font = QFont(b->font().family());
    c.font.setPixelSize(30);
    c.font.setBold(true);
    c.normal = kRed;
    c.hover = kGreen;
    c.pressed = kBlue;
    c.pressedShift = QPointF(0, 1);
    b->setCaption(c);
    EXPECT_EQ(shot(b), picture(bmp::FileNormal));  // no text, nothing drawn

    b->setText(QStringLiteral("II"));
    const QImage normal = shot(b);
    const QRect red = inkBox(normal, kRed);
    ASSERT_FALSE(red.isEmpty());
    EXPECT_TRUE(QRect(0, 20, 64, 40).contains(changed(normal, picture(bmp::FileNormal))));
    EXPECT_TRUE(inkBox(normal, kBlue).isEmpty());

    b->setDown(true);
    EXPECT_EQ(inkBox(shot(b), kBlue), red.translated(0, 1));
    b->setDown(false);

    b->setEnabled(false);  // disabled shows the normal picture: normal ink
    EXPECT_EQ(inkBox(shot(b), kRed), red);
    b->SetSkin(bmp::FileNormal, bmp::FilePressed, bmp::FileHover, bmp::FilePressed, 0, 0, 0, 0, 0);
    EXPECT_EQ(inkBox(shot(b), kBlue), red.translated(0, 1));  // disabled as pressed
    b->setEnabled(true);

    QTest::mouseMove(&host.window, {150, 150});
    QTest::mouseMove(&host.window, {32, 32});
    ASSERT_TRUE(b->isHoverTracking());
    EXPECT_EQ(inkBox(shot(b), kGreen), red);

    // A lead word goes first in its own ink; the text follows after the gap.
    QTest::mouseMove(&host.window, {150, 150});
    b->resize(200, 64);
    c.box = QRectF(0, 20, 200, 40);
    c.flags = Qt::AlignLeft | Qt::AlignVCenter;
    c.lead = QStringLiteral("I");
    c.leadFont = c.font;
    c.leadInk = kYellow;
    c.leadGap = 20;
    b->setCaption(c);
    const QImage led = shot(b);
    const QRect lead = inkBox(led, kYellow), text = inkBox(led, kRed);
    ASSERT_FALSE(lead.isEmpty());
    EXPECT_GE(text.left() - lead.right(), 20);

    // Words too long for their box are set smaller or cut, never past it.
    c.lead.clear();
    c.box = QRectF(10, 20, 40, 40);
    b->setCaption(c);
    b->setText(QStringLiteral("IIIIIIIIIIIIIIIIIIII"));
    const QRect cut = inkBox(shot(b), kRed);
    ASSERT_FALSE(cut.isEmpty());
    EXPECT_GE(cut.left(), 10);
    EXPECT_LE(cut.right(), 50);
}

// The ring shows where the keyboard is: focus by Tab (or a key on the focused
// button) draws it, focus from a click or from the window does not.
TEST(SkinButton, FocusFrameShowsOnlyForTheKeyboard) {
    Host host;
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    auto* a = host.add(1, {0, 0, 64, 64});
    auto* b = host.add(2, {100, 0, 64, 64});
    for (auto* button : {a, b})
        button->SetSkin(bmp::FileNormal, bmp::FilePressed, bmp::FileHover, 0, 0, 0, 0, 0, 0);
    b->setFocusFrame({QRectF(4, 4, 56, 56), 10, kYellow, 2});
    const QImage plain = shot(b);

    const struct {
        Qt::FocusReason reason;
        bool ring;
    } cases[] = {{Qt::TabFocusReason, true},
                 {Qt::BacktabFocusReason, true},
                 {Qt::MouseFocusReason, false},
                 {Qt::ActiveWindowFocusReason, false},
                 {Qt::OtherFocusReason, false}};
    for (const auto& c : cases) {
        a->setFocus(Qt::OtherFocusReason);
        b->setFocus(c.reason);
        ASSERT_TRUE(b->hasFocus());
        EXPECT_EQ(b->showsFocusFrame(), c.ring) << c.reason;
        const QImage focused = shot(b);
        EXPECT_EQ(!inkBox(focused, kYellow).isEmpty(), c.ring) << c.reason;
        if (c.ring)
            EXPECT_TRUE(QRect(3, 3, 58, 58).contains(changed(plain, focused)));
        else
            EXPECT_EQ(focused, plain);
    }
    QTest::keyClick(b, Qt::Key_Shift);  // a key on a clicked button: the keyboard is in use
    EXPECT_TRUE(b->showsFocusFrame());
    a->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(b->showsFocusFrame());
    EXPECT_EQ(shot(b), plain);

    // Tab itself walks the buttons and the ring follows.
    QTest::keyClick(&host.window, Qt::Key_Tab);
    EXPECT_TRUE(b->hasFocus());
    EXPECT_TRUE(b->showsFocusFrame());
    EXPECT_FALSE(a->showsFocusFrame());
}
