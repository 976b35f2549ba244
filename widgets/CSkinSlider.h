#pragma once

#include <QPixmap>
#include <QSlider>

// WM_HSCROLL and its notification codes: how a slider tells its parent that
// the position changed (sent at once, as the hscroll signal).
inline constexpr int WM_HSCROLL = 0x0114;
inline constexpr int TB_LINEUP = 0;
inline constexpr int TB_LINEDOWN = 1;
inline constexpr int TB_PAGEUP = 2;
inline constexpr int TB_PAGEDOWN = 3;
inline constexpr int TB_THUMBPOSITION = 4;
inline constexpr int TB_THUMBTRACK = 5;
inline constexpr int TB_TOP = 6;
inline constexpr int TB_BOTTOM = 7;
inline constexpr int TB_ENDTRACK = 8;

// A horizontal slider drawn from a channel and a thumb picture. The range
// (setRange / setPageStep) lives in the QSlider; the position, the drawing,
// the mouse and the keys are this control's own. QSlider's value is unused.
// A ring in the skin's accent shows the keyboard focus.
class CSkinSlider : public QSlider {
    Q_OBJECT
  public:
    explicit CSkinSlider(QWidget* parent = nullptr);
    ~CSkinSlider() override;

    // Loads the channel and thumb pictures by bitmap ID, then fits the
    // control to its current width. A picture that does not load stays empty.
    void SetBitmaps(int channelId, int thumbId);
    void SetBitmaps(const QPixmap& channel, const QPixmap& thumb);
    // Drawn width: the channel width when width <= 10, else the smaller of
    // width - 10 and the channel width. Moves the control 5 pixels right and
    // sizes it to drawn width by channel height.
    void FitWidth(int width);
    // Clamps to the range, stores and redraws; sends nothing.
    void SetThumbPos(int value);
    int GetThumbPos() const { return position_; }

    int drawnWidth() const { return drawnWidth_; }
    // True while the focus ring is drawn: focused by the keyboard, or the
    // keyboard was used since.
    bool showsFocusFrame() const { return keyboardFocus_ && hasFocus(); }

  signals:
    // WM_HSCROLL with the notification code; the parent reads GetThumbPos().
    void hscroll(int code);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    static constexpr int kNeverDrawn = 10000;

    int range() const;
    // Left edge of the thumb as painted, for an offset position - minimum.
    int paintedThumbX(int offset) const;
    QRect thumbHitRect() const;
    int positionAt(int x) const;

    QPixmap channel_;
    QPixmap thumb_;
    int channelWidth_ = 0;
    int channelHeight_ = 0;
    int thumbWidth_ = 0;
    int thumbHeight_ = 0;
    int position_ = 0;
    int drawnWidth_ = 0;
    int lastThumbOffset_ = kNeverDrawn;
    bool captured_ = false;
    bool keyboardFocus_ = false;
};
