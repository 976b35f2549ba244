/*
 * Checks CSkinSlider with a channel picture whose pixel colour gives its source column and a solid
 * blue thumb, so screenshots show where each column and the thumb land. RecordingSlider keeps each
 * paint region, so a test can see what a position change repaints. The fixture collects every
 * hscroll code in order. Most tests call setUpLikeCopyPage first, because it creates the slider
 * and shows the parent window.
 */
#include "widgets/CSkinSlider.h"

#include "resources/ResourceIds.h"

#include <QImage>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Channel column x is coloured (x, 100, 0); the thumb is solid blue and
// shorter than the channel, so rows below it show the channel.
QPixmap stripedChannel(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The red value equals the column index, so a pixel's red tells which picture column was drawn
    // there; this holds for widths up to 256.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) image.setPixel(x, y, qRgb(x, 100, 0));
    return QPixmap::fromImage(image);
}

QPixmap solidThumb(int width, int height) {
    QPixmap p(width, height);
    p.fill(QColor(0, 0, 255));
    return p;
}

// Keeps the region of every paint request.
class RecordingSlider : public CSkinSlider {
  public:
    using CSkinSlider::CSkinSlider;
    // One region per paintEvent, in arrival order; tests clear it before acting and then read
    // back().
    std::vector<QRegion> painted;

  protected:
    void paintEvent(QPaintEvent* event) override {
        painted.push_back(event->region());
        CSkinSlider::paintEvent(event);
    }
};

class SkinSlider : public ::testing::Test {
  protected:
    // As the Copy page sets it up: range -100..100, page 5, pictures, then
    // placed at its final rectangle.
    void setUp(int initialWidth, const QPixmap& channel, const QPixmap& thumb) {
        parent.resize(400, 100);
        slider = new RecordingSlider(&parent);
        // The slider starts 174 wide at x 20; SetBitmaps then changes the geometry to 164 wide at
        // x 25, as FitsItsWidthAndMovesRight expects.
        slider->setGeometry(20, 10, initialWidth, 27);
        slider->setRange(-100, 100);
        slider->setPageStep(5);
        slider->SetBitmaps(channel, thumb);
        // The codes accumulate across calls, so a test clears them before each step it checks.
        QObject::connect(slider, &CSkinSlider::hscroll,
                         [this](int code) { codes.push_back(code); });
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    // A 164-wide channel and a 19-wide thumb leave 164 - 19 = 145 pixels of travel for the range
    // -100..100.
    void setUpLikeCopyPage() { setUp(174, stripedChannel(164, 27), solidThumb(19, 10)); }

    QImage shot() { return slider->grab().toImage(); }
    QColor at(int x, int y) { return shot().pixelColor(x, y); }
    // Left edge of the blue thumb in row 0, -1 when none.
    int thumbX() {
        const QImage img = shot();
        // Row 0 lies within the thumb's 10 rows and no channel pixel is pure blue, so the first
        // blue pixel is the thumb's left edge.
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, 0) == QColor(0, 0, 255)) return x;
        return -1;
    }

    QWidget parent;
    RecordingSlider* slider = nullptr;
    std::vector<int> codes;
};

TEST_F(SkinSlider, FitsItsWidthAndMovesRight) {
    setUpLikeCopyPage();
    EXPECT_EQ(slider->drawnWidth(), 164);
    EXPECT_EQ(slider->geometry(), QRect(25, 10, 164, 27));

    // 154 gives 144 wide, and the slider shifts a further 5, from x 25 to x 30.
    slider->FitWidth(154);
    EXPECT_EQ(slider->drawnWidth(), 144);
    EXPECT_EQ(slider->geometry(), QRect(30, 10, 144, 27));
    slider->FitWidth(8);  // too narrow to mean anything: the picture's width
    EXPECT_EQ(slider->drawnWidth(), 164);
}

TEST_F(SkinSlider, RealPicturesHaveTheirSizes) {
    parent.resize(400, 100);
    CSkinSlider s(&parent);
    s.resize(174, 27);
    s.SetBitmaps(resources::bmp::SliderChannel, resources::bmp::SliderThumb);
    EXPECT_EQ(s.drawnWidth(), 164);
    EXPECT_EQ(s.size(), QSize(164, 27));

    s.SetBitmaps(99999, 99998);  // missing pictures are empty, not fatal
    EXPECT_EQ(s.height(), 0);
}

TEST_F(SkinSlider, ChannelLosesItsMiddleWhenNarrower) {
    setUpLikeCopyPage();
    // Row 20 is below the 10-row thumb, so it shows only the channel; at full width, drawn column
    // x shows picture column x.
    slider->SetThumbPos(-100);  // thumb at the far left, rows 10.. show the channel
    for (int x : {30, 81, 82, 163}) EXPECT_EQ(at(x, 20), QColor(x, 100, 0)) << x;

    slider->FitWidth(154);  // 144 wide: columns 72..91 of the picture are left out
    for (int x : {20, 71}) EXPECT_EQ(at(x, 20), QColor(x, 100, 0)) << x;
    // From drawn column 72 on, picture column x + 20 appears; for example, drawn column 100 shows
    // column 120.
    for (int x : {72, 100, 143}) EXPECT_EQ(at(x, 20), QColor(x + 20, 100, 0)) << x;
}

TEST_F(SkinSlider, ThumbIsOpaqueAndFollowsThePosition) {
    setUpLikeCopyPage();
    slider->SetThumbPos(-100);
    EXPECT_EQ(thumbX(), 0);
    slider->SetThumbPos(100);
    EXPECT_EQ(thumbX(), 164 - 19);
    slider->SetThumbPos(0);
    // Position 0 is halfway: 145 / 2 truncates to 72, so the thumb covers columns 72..90.
    EXPECT_EQ(thumbX(), 145 / 2);
    // The thumb covers the channel: all of its 19 x 10 pixels are blue.
    const QImage img = shot();
    for (int x = 72; x < 72 + 19; ++x) EXPECT_EQ(img.pixelColor(x, 9), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(72, 10), QColor(72, 100, 0));
}

TEST_F(SkinSlider, SetThumbPosClampsAndSendsNothing) {
    setUpLikeCopyPage();
    slider->SetThumbPos(150);
    EXPECT_EQ(slider->GetThumbPos(), 100);
    slider->SetThumbPos(-150);
    EXPECT_EQ(slider->GetThumbPos(), -100);
    // SetThumbPos changed the position twice but reported no code.
    EXPECT_TRUE(codes.empty());
}

TEST_F(SkinSlider, FirstRedrawIsWholeThenOnlyTheThumbs) {
    setUpLikeCopyPage();
    // Lets the paints from showing finish, so they are not counted below.
    QCoreApplication::processEvents();
    slider->painted.clear();
    slider->SetThumbPos(-100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slider->painted.empty(); }));
    EXPECT_EQ(slider->painted.back(), QRegion(slider->rect()));

    slider->painted.clear();
    slider->SetThumbPos(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slider->painted.empty(); }));
    // Moving from -100 to 100 repaints only the old thumb rectangle at x 0 and the new one at x
    // 145, each 19 x 10.
    EXPECT_EQ(slider->painted.back(), QRegion(0, 0, 19, 10) + QRegion(145, 0, 19, 10));
}

TEST_F(SkinSlider, PressBesideTheThumbJumpsPressOnItDoesNot) {
    setUpLikeCopyPage();
    slider->SetThumbPos(0);  // thumb at 72..90 for hit-testing
    // x 80 lies on the thumb, so the press leaves the position at 0 but still reports TB_LINEUP
    // and takes the focus.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(80, 5));
    EXPECT_EQ(slider->GetThumbPos(), 0);
    EXPECT_EQ(codes, std::vector<int>{TB_LINEUP});
    EXPECT_TRUE(slider->hasFocus());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(80, 5));
    EXPECT_EQ(slider->GetThumbPos(), 0);
    EXPECT_EQ(codes, (std::vector<int>{TB_LINEUP, TB_ENDTRACK}));

    // The thumb's centre goes under the mouse: -100 + 200 * (100 - 9) / 145.
    codes.clear();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(100, 5));
    // 200 * 91 / 145 truncates to 125, and -100 + 125 = 25; 9 is half of the 19-pixel thumb.
    EXPECT_EQ(slider->GetThumbPos(), 25);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(100, 5));
    EXPECT_EQ(codes, (std::vector<int>{TB_LINEUP, TB_ENDTRACK}));
}

TEST_F(SkinSlider, DraggingPastEitherEndStopsAtTheRange) {
    setUpLikeCopyPage();
    slider->SetThumbPos(0);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(80, 5));
    QTest::mouseMove(slider, QPoint(-60, 5));
    EXPECT_EQ(slider->GetThumbPos(), -100);
    QTest::mouseMove(slider, QPoint(400, 5));
    EXPECT_EQ(slider->GetThumbPos(), 100);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(400, 5));
    EXPECT_EQ(slider->GetThumbPos(), 100);
    // One TB_LINEUP for the press, one for each of the two moves, then TB_ENDTRACK on release.
    EXPECT_EQ(codes, (std::vector<int>{TB_LINEUP, TB_LINEUP, TB_LINEUP, TB_ENDTRACK}));

    // Without a press the mouse changes nothing.
    codes.clear();
    QTest::mouseMove(slider, QPoint(10, 5));
    EXPECT_EQ(slider->GetThumbPos(), 100);
    EXPECT_TRUE(codes.empty());
}

TEST_F(SkinSlider, PressIsIgnoredWhileAnotherWindowHoldsTheMouse) {
    setUpLikeCopyPage();
    QWidget other(&parent);
    other.setGeometry(300, 50, 20, 20);
    other.show();
    other.grabMouse();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(10, 5));
    other.releaseMouse();
    // 0 is the starting position, since setUp never sets one.
    EXPECT_EQ(slider->GetThumbPos(), 0);
    EXPECT_TRUE(codes.empty());
}

TEST_F(SkinSlider, KeysStepAndReport) {
    setUpLikeCopyPage();
    slider->setFocus();
    struct Step {
        int start;
        Qt::Key key;
        int expected;
        int code;
    };
    // Page keys move by 10 with page step 5, so PageDown from 0 gives 10, while -95 and 95 clamp
    // to the range ends. Left and Up lower the position by 1, Right and Down raise it by 1; Down
    // at 100 still reports TB_LINEDOWN.
    const Step steps[] = {
        {-95, Qt::Key_PageUp, -100, TB_PAGEUP}, {95, Qt::Key_PageDown, 100, TB_PAGEDOWN},
        {0, Qt::Key_PageDown, 10, TB_PAGEDOWN}, {0, Qt::Key_End, 100, TB_BOTTOM},
        {0, Qt::Key_Home, -100, TB_TOP},        {0, Qt::Key_Left, -1, TB_LINEUP},
        {0, Qt::Key_Up, -1, TB_LINEUP},         {0, Qt::Key_Right, 1, TB_LINEDOWN},
        {100, Qt::Key_Down, 100, TB_LINEDOWN},
    };
    for (const Step& s : steps) {
        slider->SetThumbPos(s.start);
        codes.clear();
        // The move and its code come on the press; the release only adds TB_ENDTRACK.
        QTest::keyPress(slider, s.key);
        EXPECT_EQ(slider->GetThumbPos(), s.expected) << s.key;
        QTest::keyRelease(slider, s.key);
        EXPECT_EQ(slider->GetThumbPos(), s.expected) << s.key;
        EXPECT_EQ(codes, (std::vector<int>{s.code, TB_ENDTRACK})) << s.key;
    }

    slider->SetThumbPos(7);
    codes.clear();
    // An unused key changes nothing and reports nothing on press, yet its release still sends
    // TB_ENDTRACK.
    QTest::keyPress(slider, Qt::Key_A);
    EXPECT_EQ(slider->GetThumbPos(), 7);
    EXPECT_TRUE(codes.empty());
    QTest::keyRelease(slider, Qt::Key_A);
    EXPECT_EQ(codes, std::vector<int>{TB_ENDTRACK});
}

}  // namespace

TEST_F(SkinSlider, FocusRingShowsForTheKeyboardOnly) {
    setUpLikeCopyPage();
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    slider->clearFocus();  // the window gave it the focus on activation
    const QImage plain = shot();
    slider->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(slider->hasFocus());
    EXPECT_TRUE(slider->showsFocusFrame());
    // Any difference from the plain picture shows that the ring was drawn.
    EXPECT_NE(shot(), plain);

    // A click keeps the focus but hides the ring; a fresh plain picture is taken after it.
    QTest::mouseClick(slider, Qt::LeftButton, {}, {80, 5});
    EXPECT_TRUE(slider->hasFocus());
    EXPECT_FALSE(slider->showsFocusFrame());
    slider->clearFocus();
    const QImage moved = shot();
    slider->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(shot(), moved);
    // A key pressed on the focused slider turns the ring on.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_TRUE(slider->showsFocusFrame());
}
