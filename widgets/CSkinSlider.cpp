/*
 * Turns a QSlider's range into a horizontal slider painted from a channel and a thumb picture,
 * with its own position, mouse and keys. SetBitmaps records the picture sizes in points and calls
 * FitWidth, which sizes and moves the control. Mouse and key handlers compute a position, pass it
 * to SetThumbPos, which clamps it and repaints only the old and new thumb areas, and then tell the
 * parent through hscroll. A drag is held in captured_ from press to release; keyboardFocus_
 * decides whether the accent ring is drawn.
 */
#include "widgets/CSkinSlider.h"

#include "resources/Bitmaps.h"
#include "widgets/SkinStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CSkinSlider::CSkinSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
}

CSkinSlider::~CSkinSlider() = default;

void CSkinSlider::SetBitmaps(int channelId, int thumbId) {
    SetBitmaps(resources::bitmap(channelId), resources::bitmap(thumbId));
}

void CSkinSlider::SetBitmaps(const QPixmap& channel, const QPixmap& thumb) {
    channel_ = channel;
    thumb_ = thumb;
    // Sizes in points: on a dense screen the pictures have more pixels.
    const QSize channelSize = channel_.deviceIndependentSize().toSize();
    const QSize thumbSize = thumb_.deviceIndependentSize().toSize();
    channelWidth_ = channelSize.width();
    channelHeight_ = channelSize.height();
    thumbWidth_ = thumbSize.width();
    thumbHeight_ = thumbSize.height();
    FitWidth(width());
}

void CSkinSlider::FitWidth(int width) {
    // With a 200-wide channel, a width of 160 gives 150, 300 gives 200, and 8 gives 200. The move
    // is relative to the control's current x.
    drawnWidth_ = width <= 10 ? channelWidth_ : std::min(width - 10, channelWidth_);
    setGeometry(x() + 5, y(), drawnWidth_, channelHeight_);
}

int CSkinSlider::range() const {
    const int r = maximum() - minimum();
    // An empty or inverted range counts as 1, so the divisions below never divide by zero.
    return r <= 0 ? 1 : r;
}

int CSkinSlider::paintedThumbX(int offset) const {
    return (width() - thumbWidth_) * offset / range();
}

void CSkinSlider::SetThumbPos(int value) {
    position_ = std::clamp(value, minimum(), std::max(minimum(), maximum()));
    const int offset = position_ - minimum();
    // The first call repaints the whole control, as there is no earlier thumb to clear.
    if (lastThumbOffset_ == kNeverDrawn) {
        lastThumbOffset_ = offset;
        update();
    }
    // Only the old and the new thumb need painting.
    update(QRect(paintedThumbX(lastThumbOffset_), 0, thumbWidth_, thumbHeight_));
    update(QRect(paintedThumbX(offset), 0, thumbWidth_, thumbHeight_));
    lastThumbOffset_ = offset;
}

void CSkinSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Source mode replaces the pixels under the pictures instead of blending with them.
    p.setCompositionMode(QPainter::CompositionMode_Source);

    // Two pieces, so a channel wider than the control loses its middle and
    // keeps both ends.
    const int w = channelWidth_;
    // Source rectangles count the picture's own pixels.
    const qreal ratio = channel_.devicePixelRatio();
    const auto piece = [&](int targetX, int sourceX, int width) {
        p.drawPixmap(QRectF(targetX, 0, width, channelHeight_), channel_,
                     QRectF(sourceX * ratio, 0, width * ratio, channelHeight_ * ratio));
    };
    // With a 200-wide channel drawn 150 wide, c is 50: source 0–75 goes to 0–75 and source 125–200
    // to 75–150, dropping the middle 50.
    const int c = w - drawnWidth_;
    const int leftWidth = w / 2 - c / 2;
    if (!channel_.isNull() && leftWidth > 0) piece(0, 0, leftWidth);
    const int sourceX = c / 2 + w / 2;
    const int targetX = w / 2 - c / 2;
    const int rightWidth = std::min({c / 2 + w / 2, w - sourceX, width() - targetX});
    if (!channel_.isNull() && rightWidth > 0) piece(targetX, sourceX, rightWidth);

    if (!thumb_.isNull()) p.drawPixmap(paintedThumbX(position_ - minimum()), 0, thumb_);

    if (showsFocusFrame()) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        skin::drawFocusRing(p, QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6,
                            skin::colour::accentLight, 1.5);
    }
}

QRect CSkinSlider::thumbHitRect() const {
    // Uses drawnWidth_, which FitWidth makes the control's width, so it matches the painted thumb.
    const int x = (position_ - minimum()) * (drawnWidth_ - thumbWidth_) / range();
    return QRect(x, 0, thumbWidth_, thumbHeight_);
}

int CSkinSlider::positionAt(int x) const {
    const int track = drawnWidth_ - thumbWidth_;
    // Not clamped here; SetThumbPos does that. With range 0–100, track 140 and thumb 10, x 75
    // gives 100 * 70 / 140 = 50.
    return minimum() + (maximum() - minimum()) * (x - thumbWidth_ / 2) / (track > 0 ? track : 1);
}

void CSkinSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (keyboardFocus_) {
        keyboardFocus_ = false;
        update();
    }
    // Another window (or this one, still dragging) owns the mouse.
    if (captured_ || QWidget::mouseGrabber()) return;
    captured_ = true;
    const QPoint at = event->position().toPoint();
    // A press on the thumb leaves the position; a press elsewhere jumps it there.
    if (!thumbHitRect().contains(at)) SetThumbPos(positionAt(at.x()));
    // Presses and moves report TB_LINEUP; only the release reports TB_ENDTRACK.
    emit hscroll(TB_LINEUP);
    // The mouse reason goes through skin::isKeyboardReason in focusInEvent, which decides the
    // ring.
    setFocus(Qt::MouseFocusReason);
}

void CSkinSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!captured_) return;
    SetThumbPos(positionAt(event->position().toPoint().x()));
    emit hscroll(TB_LINEUP);
}

void CSkinSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!captured_ || event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    if (!thumbHitRect().contains(at)) SetThumbPos(positionAt(at.x()));
    emit hscroll(TB_ENDTRACK);
    captured_ = false;
}

void CSkinSlider::keyPressEvent(QKeyEvent* event) {
    if (!keyboardFocus_) {
        keyboardFocus_ = true;
        update();
    }
    int target = position_;
    int code = 0;
    switch (event->key()) {
        case Qt::Key_PageUp:
            // Page keys move by a fixed 10, not by the QSlider page step.
            target = position_ - 10;
            code = TB_PAGEUP;
            break;
        case Qt::Key_PageDown:
            target = position_ + 10;
            code = TB_PAGEDOWN;
            break;
        case Qt::Key_End:
            target = maximum();
            code = TB_BOTTOM;
            break;
        case Qt::Key_Home:
            target = minimum();
            code = TB_TOP;
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            target = position_ - 1;
            code = TB_LINEUP;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            target = position_ + 1;
            code = TB_LINEDOWN;
            break;
        default:
            event->ignore();  // the dialog's keys (Escape, Enter) go on to it
            return;
    }
    SetThumbPos(target);
    emit hscroll(code);
}

void CSkinSlider::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) return;
    // Every key release that is not an auto-repeat reports TB_ENDTRACK.
    emit hscroll(TB_ENDTRACK);
}

void CSkinSlider::wheelEvent(QWheelEvent* event) {
    // Ignored, so the wheel event goes on to the parent and the position stays.
    event->ignore();
}

void CSkinSlider::focusInEvent(QFocusEvent* event) {
    keyboardFocus_ = skin::isKeyboardReason(event->reason());
    update();
    QSlider::focusInEvent(event);
}

void CSkinSlider::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    update();
    QSlider::focusOutEvent(event);
}
