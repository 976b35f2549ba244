#pragma once

#include "widgets/SkinPicture.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QRegion>

#include <optional>

class QImage;

// How a button's text sits on its pictures: the box the artwork leaves for
// it, the face, and an ink for each look. Set, the button's text is drawn in
// this style instead of the plain centred text.
struct SkinCaption {
    QRectF box;  // in button pixels; empty means the whole button
    int flags = Qt::AlignCenter | Qt::TextSingleLine;
    QFont font;
    QColor normal;
    QColor hover;    // invalid: as normal
    QColor pressed;  // invalid: as normal
    QPointF pressedShift{0, 1};
    // A word set in front of the text in its own face and ink, followed by a
    // gap (the hover strip's function name before its description).
    QString lead;
    QFont leadFont;
    QColor leadInk;
    qreal leadGap = 12;
};

// The ring drawn while the button has the keyboard focus.
struct SkinFocusFrame {
    QRectF rect;  // empty means the button's rectangle less one pixel
    qreal radius = 6;
    QColor ink;  // invalid: the skin's light accent
    qreal width = 2;
};

// A button painted entirely from skin bitmaps: normal, pressed, hover,
// disabled and focus pictures, an optional mask giving it a non-rectangular
// shape, and a hover notice to its parent. Also carries check-box and radio
// behaviour, with the pressed picture shown while checked. Its text is drawn
// over the pictures (see SkinCaption), and a focus ring shows where the
// keyboard is; a click gives the focus without the ring.
class CSkinButton : public QAbstractButton {
    Q_OBJECT
  public:
    enum class Kind { PushButton = 0, CheckBox = 2, RadioButton = 4 };
    enum DrawMode : short { Unscaled = 0, Stretched = 1, Tiled = 2 };

    explicit CSkinButton(int controlId, QWidget* parent = nullptr, Kind kind = Kind::PushButton);
    ~CSkinButton() override;

    int controlId() const { return controlId_; }
    Kind kind() const { return kind_; }

    // Bitmap IDs, 0 meaning none. A missing disabled picture falls back to
    // the normal one; with draw mode 0 and a mask, the button takes the
    // mask's size.
    void SetSkin(int normal, int pressed, int hover, int disabled, int focus, int mask,
                 short drawMode, short border, short margin);
    void SetToolTipText(const QString& text);
    void setTextColor(const QColor& color);
    void setCaption(const SkinCaption& caption);
    const SkinCaption* caption() const { return caption_ ? &*caption_ : nullptr; }
    void setFocusFrame(const SkinFocusFrame& frame);
    // True while the focus ring is drawn: focused, and the focus came from
    // the keyboard or the keyboard was used since.
    bool showsFocusFrame() const;

    // BM_SETCHECK / BM_GETCHECK. Push buttons never stay checked; setting a
    // radio button posts WM_SKIN_RADIO to the other radio buttons of its group.
    void SetCheck(int check);
    int GetCheck() const { return check_ ? 1 : 0; }
    // Radio buttons are grouped among siblings by this number (0 by default).
    void setRadioGroup(int group) { radioGroup_ = group; }
    int radioGroup() const { return radioGroup_; }

    bool isHoverTracking() const { return hovering_; }
    short drawMode() const { return drawMode_; }
    const QRegion& maskRegion() const { return maskRegion_; }

    // The shape of a mask: every run of non-white pixels of a row becomes a
    // one-pixel-high rectangle. A null image gives an empty region.
    static QRegion regionFromMask(const QImage& mask);

  signals:
    // WM_SKIN_HOVER: notice is kSkinHoverEntered or kSkinHoverLeft.
    void skinHover(int notice, int controlId);
    // WM_COMMAND to the parent: the clicked notification, and Enter on the button.
    void command(int controlId);

  protected:
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;

  private:
    void setOrToggleFromUser();
    void drawBitmap(QPainter& p, const QPixmap& bitmap, const QRect& r) const;
    void drawEdge(QPainter& p, const QRect& r, bool sunken) const;
    enum class Look { Normal, Hover, Pressed };
    void drawCaption(QPainter& p, Look look) const;
    void drawFocusFrame(QPainter& p) const;

    int controlId_;
    bool check_ = false;
    Kind kind_;
    bool hovering_ = false;
    bool buttonDown_ = false;
    SkinPicture normal_, pressed_, disabled_, hover_, focus_;
    QPixmap mask_;
    short margin_ = 0;
    QColor textColor_;
    QRegion maskRegion_;
    bool border_ = false;
    short drawMode_ = Stretched;
    int radioGroup_ = 0;
    bool disabledLooksPressed_ = false;
    std::optional<SkinCaption> caption_;
    SkinFocusFrame focusFrame_;
    bool keyboardFocus_ = false;
};
