/*
 * Paints a button from skin bitmaps and turns mouse and key input into the parent's command and
 * hover notices. SetSkin loads the pictures and an optional mask; the mask becomes a region that
 * shapes the widget, limits hit testing and clips drawing. paintEvent picks one picture from the
 * enabled, pressed or checked, hover and focus state, then draws the text or caption and finally
 * the keyboard focus ring. Check boxes and radio buttons keep their own check_ flag, and setting a
 * radio button posts SkinRadioEvent to its siblings in the same group, which event() turns into an
 * uncheck.
 */
#include "widgets/CSkinButton.h"

#include "resources/Bitmaps.h"
#include "widgets/SkinMessages.h"
#include "widgets/SkinStyle.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <vector>

CSkinButton::CSkinButton(int controlId, QWidget* parent, Kind kind)
    : QAbstractButton(parent), controlId_(controlId), kind_(kind) {
    // Taken from the palette once, at construction; setTextColor replaces it later.
    textColor_ = palette().color(QPalette::ButtonText);
    setMouseTracking(true);  // hover notices need moves without a pressed button
    setFocusPolicy(Qt::StrongFocus);
    // Every clicked signal, from mouse or Space, reaches the parent as command with this control's
    // ID.
    connect(this, &QAbstractButton::clicked, this, [this] { emit command(controlId_); });
}

CSkinButton::~CSkinButton() = default;

void CSkinButton::SetSkin(int normal, int pressed, int hover, int disabled, int focus, int mask,
                          short drawMode, short border, short margin) {
    // mask_ is cleared on every call, while maskRegion_ is replaced only when a new mask loads, so
    // without a mask drawBitmap clips by the old region unscaled.
    mask_ = QPixmap();
    normal_ = SkinPicture(normal);
    pressed_ = SkinPicture(pressed);
    hover_ = SkinPicture(hover);
    focus_ = SkinPicture(focus);
    // Disabled ID 0 falls back to the normal picture.
    disabled_ = SkinPicture(disabled ? disabled : normal);
    // Out-of-range modes are pinned, e.g. 5 becomes Tiled and -1 becomes Unscaled.
    drawMode_ = std::clamp<short>(drawMode, Unscaled, Tiled);
    border_ = border != 0;
    margin_ = std::max<short>(margin, 0);
    // Only a shared nonzero ID counts; drawCaption then inks disabled words as pressed.
    disabledLooksPressed_ = disabled != 0 && disabled == pressed;

    // A re-skin without a mask keeps the shape set before, as the window's
    // region belongs to the window once set.
    if (mask) {
        const QImage maskImage = resources::bitmapImage(mask);
        if (!maskImage.isNull()) {
            mask_ = QPixmap::fromImage(maskImage);
            maskRegion_ = regionFromMask(maskImage);
            if (!maskRegion_.isEmpty()) setMask(maskRegion_);
            // In Unscaled mode the button takes the mask's size; stretched and tiled buttons keep
            // theirs.
            if (drawMode_ == Unscaled) resize(maskImage.size());
        }
    }
    update();
}

void CSkinButton::SetToolTipText(const QString& text) {
    setToolTip(text);
}

void CSkinButton::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void CSkinButton::setCaption(const SkinCaption& caption) {
    caption_ = caption;
    update();
}

void CSkinButton::setFocusFrame(const SkinFocusFrame& frame) {
    focusFrame_ = frame;
    update();
}

bool CSkinButton::showsFocusFrame() const {
    return keyboardFocus_ && hasFocus();
}

void CSkinButton::SetCheck(int check) {
    // Push buttons always end unchecked, whatever the argument.
    check_ = kind_ != Kind::PushButton && check != 0;
    if (check_ && kind_ == Kind::RadioButton && parentWidget()) {
        // Only direct children of the same parent count as the group; the uncheck is posted, so
        // the siblings change on a later pass of the event loop, not during this call.
        for (auto* other : parentWidget()->findChildren<CSkinButton*>(Qt::FindDirectChildrenOnly)) {
            if (other != this && other->kind_ == Kind::RadioButton &&
                other->radioGroup_ == radioGroup_)
                QCoreApplication::postEvent(other, new SkinRadioEvent);
        }
    }
    update();
}

// After conversion to RGB32 alpha is ignored, and a pixel is outside exactly when its red, green
// and blue are all 255. A row white, dark, dark, white, dark at y gives the runs (1,y,2,1) and
// (4,y,1,1).
QRegion CSkinButton::regionFromMask(const QImage& mask) {
    if (mask.isNull()) return {};
    const QImage image = mask.convertToFormat(QImage::Format_RGB32);
    std::vector<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && (row[x] & 0xFFFFFF) == 0xFFFFFF) ++x;
            const int start = x;
            while (x < image.width() && (row[x] & 0xFFFFFF) != 0xFFFFFF) ++x;
            if (x > start) runs.emplace_back(start, y, x - start, 1);
        }
    }
    // Rows come top to bottom and runs left to right, the banded order setRects needs.
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

bool CSkinButton::hitButton(const QPoint& pos) const {
    // The mask may be larger than the button; only its part on the button counts.
    return rect().contains(pos) && (maskRegion_.isEmpty() || maskRegion_.contains(pos));
}

void CSkinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    // The plain text box is inset by the margin plus 2 on the left and right only.
    QRect textRect = r.adjusted(margin_ + 2, 0, -(margin_ + 2), 0);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;

    if (!isEnabled()) {
        // Disabled buttons show no hover, focus or pressed picture.
        if (!disabled_.isNull())
            drawBitmap(p, disabled_.pixmap(), r);
        else
            p.fillRect(r, palette().color(QPalette::Button));
        if (border_) drawEdge(p, r, false);
        if (caption_) {
            // The words take the look of the picture shown for the disabled state.
            drawCaption(p, disabledLooksPressed_ ? Look::Pressed : Look::Normal);
            return;
        }
        // Plain disabled text is engraved: a light copy in place, the disabled ink one pixel up
        // and left over it.
        p.setPen(palette().color(QPalette::Light));
        p.drawText(textRect, flags, text());
        p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        p.drawText(textRect.translated(-1, -1), flags, text());
        return;
    }

    Look look = Look::Normal;
    // A checked check box or radio button shows the pressed picture even when the mouse is not
    // down.
    if (isDown() || check_) {
        look = Look::Pressed;
        if (!pressed_.isNull())
            drawBitmap(p, pressed_.pixmap(), r);
        else
            p.fillRect(r, palette().color(QPalette::Button));
        // Pressed plain text moves one pixel right and down with the picture.
        textRect.translate(1, 1);
        if (border_) drawEdge(p, r, true);
    } else {
        // Hover wins over focus and focus over normal, but only when a normal picture is set;
        // without one the button is a flat palette fill.
        if (!normal_.isNull()) {
            if (hovering_ && !hover_.isNull()) {
                look = Look::Hover;
                drawBitmap(p, hover_.pixmap(), r);
            } else if (hasFocus() && !focus_.isNull()) {
                drawBitmap(p, focus_.pixmap(), r);
            } else {
                drawBitmap(p, normal_.pixmap(), r);
            }
        } else {
            p.fillRect(r, palette().color(QPalette::Button));
        }
        if (border_) drawEdge(p, r, false);
    }

    // This style focus rectangle shows for any focus, inset by the margin, and is separate from
    // the skin ring drawn last.
    if (hasFocus() && margin_ > 0) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = r.adjusted(margin_, margin_, -margin_, -margin_);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
    if (caption_) {
        drawCaption(p, look);
    } else {
        p.setPen(textColor_);
        p.drawText(textRect, flags, text());
    }
    if (showsFocusFrame()) drawFocusFrame(p);
}

void CSkinButton::drawCaption(QPainter& p, Look look) const {
    const SkinCaption& c = *caption_;
    // The box is in button pixels; an empty box uses the whole button.
    QRectF box = c.box.isEmpty() ? QRectF(rect()) : c.box;
    if (look == Look::Pressed) box.translate(c.pressedShift);
    QColor ink = c.normal;
    if (look == Look::Hover && c.hover.isValid()) ink = c.hover;
    if (look == Look::Pressed && c.pressed.isValid()) ink = c.pressed;

    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!c.lead.isEmpty()) {
        p.setFont(c.leadFont);
        p.setPen(c.leadInk);
        p.drawText(box, c.flags, c.lead);
        // The main text starts after the lead word's width plus leadGap.
        box.setLeft(box.left() + QFontMetricsF(c.leadFont).horizontalAdvance(c.lead) + c.leadGap);
    }
    // A translation longer than the room the artwork leaves is set smaller,
    // down to three quarters, and cut short beyond that.
    QFont f = c.font;
    QString words = text();
    const qreal room = box.width();
    qreal width = QFontMetricsF(f).horizontalAdvance(words);
    // A font sized in points reports a pixel size of -1, so it is neither shrunk nor elided. At 16
    // pixels the loop stops at 12 (16 * 3 / 4); text still too wide at 12 ends in an ellipsis.
    if (width > room && f.pixelSize() > 0) {
        const int smallest = std::max(1, f.pixelSize() * 3 / 4);
        while (width > room && f.pixelSize() > smallest) {
            f.setPixelSize(f.pixelSize() - 1);
            width = QFontMetricsF(f).horizontalAdvance(words);
        }
        if (width > room) words = QFontMetricsF(f).elidedText(words, Qt::ElideRight, room);
    }
    p.setFont(f);
    p.setPen(ink);
    p.drawText(box, c.flags, words);
    p.restore();
}

void CSkinButton::drawFocusFrame(QPainter& p) const {
    const SkinFocusFrame& f = focusFrame_;
    // Without a set rectangle the ring sits one pixel inside the button, in the light accent
    // unless an ink is given.
    const QRectF r = f.rect.isEmpty() ? QRectF(rect()).adjusted(1, 1, -1, -1) : f.rect;
    skin::drawFocusRing(p, r, f.radius, f.ink.isValid() ? f.ink : skin::colour::accentLight,
                        f.width);
}

void CSkinButton::drawBitmap(QPainter& p, const QPixmap& bitmap, const QRect& r) const {
    if (bitmap.isNull()) return;
    // Tiled pictures fill the rectangle and ignore the mask.
    if (drawMode_ == Tiled) {
        p.drawTiledPixmap(r, bitmap);
        return;
    }
    p.save();
    if (!maskRegion_.isEmpty()) {
        // The mask's white pixels leave what is underneath; the rest shows the picture.
        QRegion clip = maskRegion_;
        // A stretched mask region is scaled with the picture: a 40x20 mask on an 80x20 button
        // doubles every x.
        if (drawMode_ == Stretched && !mask_.isNull())
            clip = QTransform::fromScale(double(r.width()) / mask_.width(),
                                         double(r.height()) / mask_.height())
                       .map(maskRegion_);
        p.setClipRegion(clip.translated(r.topLeft()));
    }
    if (drawMode_ == Unscaled)
        p.drawPixmap(r.topLeft(), bitmap);
    else
        p.drawPixmap(r, bitmap);
    p.restore();
}

void CSkinButton::drawEdge(QPainter& p, const QRect& r, bool sunken) const {
    qDrawWinButton(&p, r, palette(), sunken);
}

void CSkinButton::mousePressEvent(QMouseEvent* e) {
    // A press ends the hover tracking without a leave notice, so the parent
    // keeps showing whatever the enter notice made it show.
    if (e->button() == Qt::LeftButton) hovering_ = false;
    // A click hides the focus ring until a key is pressed again.
    if (keyboardFocus_) {
        keyboardFocus_ = false;
        update();
    }
    QAbstractButton::mousePressEvent(e);
    // Set after the base handler, so only presses it has seen start drag tracking in
    // mouseMoveEvent.
    if (e->button() == Qt::LeftButton) buttonDown_ = true;
}

void CSkinButton::mouseReleaseEvent(QMouseEvent* e) {
    // Check boxes and radio buttons change state before the base handler emits clicked, so the
    // command handler already reads the new GetCheck value.
    if (e->button() == Qt::LeftButton && kind_ != Kind::PushButton &&
        hitButton(e->position().toPoint()))
        setOrToggleFromUser();
    if (e->button() == Qt::LeftButton) buttonDown_ = false;
    QAbstractButton::mouseReleaseEvent(e);
}

void CSkinButton::mouseMoveEvent(QMouseEvent* e) {
    // While dragging with the left button the pressed picture follows the pointer; hover notices
    // wait until the drag ends.
    if (buttonDown_ && (e->buttons() & Qt::LeftButton)) {
        // Dragged off the button the pressed picture goes, and comes back on return.
        const bool over = hitButton(e->position().toPoint());
        if (over != isDown()) setDown(over);
        return;
    }
    if (!hovering_) {
        hovering_ = true;
        update();
        emit skinHover(kSkinHoverEntered, controlId_);
    }
}

void CSkinButton::leaveEvent(QEvent* e) {
    if (hovering_) {
        hovering_ = false;
        update();
        emit skinHover(kSkinHoverLeft, controlId_);
    }
    QAbstractButton::leaveEvent(e);
}

// Any key turns the focus ring on.
void CSkinButton::keyPressEvent(QKeyEvent* e) {
    if (!keyboardFocus_) {
        keyboardFocus_ = true;
        update();
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The focused button gets Enter, whichever button is the dialog's default.
        emit command(controlId_);
        e->accept();
        return;
    }
    // The first Space press sets or toggles; the base handler still runs afterwards.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && kind_ != Kind::PushButton)
        setOrToggleFromUser();
    QAbstractButton::keyPressEvent(e);
}

void CSkinButton::focusInEvent(QFocusEvent* e) {
    keyboardFocus_ = skin::isKeyboardReason(e->reason());
    update();
    QAbstractButton::focusInEvent(e);
}

void CSkinButton::focusOutEvent(QFocusEvent* e) {
    // Losing the focus ends any drag tracking along with the ring.
    buttonDown_ = false;
    keyboardFocus_ = false;
    update();
    QAbstractButton::focusOutEvent(e);
}

bool CSkinButton::event(QEvent* e) {
    // Only the check changes; no command is sent for the uncheck.
    if (e->type() == SkinRadioEvent::kType) {
        if (check_) {
            check_ = false;
            update();
        }
        return true;
    }
    return QAbstractButton::event(e);
}

void CSkinButton::setOrToggleFromUser() {
    // A check box flips; a radio button is only ever set, and its siblings clear themselves.
    SetCheck(kind_ == Kind::CheckBox ? !check_ : 1);
}
