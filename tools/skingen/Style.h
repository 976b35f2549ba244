#pragma once

// The one look shared by every skin picture: colours, type and the few
// shapes the panel, the hub and the pages are drawn from.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>

namespace skin {

namespace colour {
inline const QColor navy900{0x12, 0x1A, 0x26};
inline const QColor navy800{0x1A, 0x24, 0x33};
inline const QColor navy700{0x23, 0x30, 0x43};
inline const QColor navy600{0x2E, 0x3D, 0x54};
inline const QColor navy500{0x3B, 0x4C, 0x66};
inline const QColor onNavy{0xDC, 0xE5, 0xF2};
inline const QColor onNavyMuted{0x93, 0xA3, 0xB8};
inline const QColor accent{0x2F, 0x7B, 0xF5};
inline const QColor accentLight{0x4C, 0x90, 0xFA};
inline const QColor accentDark{0x1D, 0x5F, 0xD0};
inline const QColor accentDeep{0x17, 0x4C, 0xA8};
inline const QColor accentTint{0xE8, 0xF0, 0xFE};
inline const QColor page{0xFF, 0xFF, 0xFF};
inline const QColor canvas{0xF3, 0xF5, 0xF8};
inline const QColor line{0xDD, 0xE2, 0xE9};
inline const QColor border{0xC5, 0xCD, 0xD8};
inline const QColor ink{0x1E, 0x27, 0x35};
inline const QColor inkMuted{0x55, 0x61, 0x72};
inline const QColor danger{0xE5, 0x48, 0x4D};
inline const QColor dangerDark{0xB8, 0x32, 0x37};
}  // namespace colour

// Loads the CJK fonts the labels are set in; false when they are missing.
bool loadFonts();
QFont font(double pixelSize, bool bold = false);

// The pixels per point every picture is painted at: 1, or 2 for screens of
// twice the density. Painters work in points and never see the difference.
void setScale(int scale);
int scale();

// A new opaque picture, or one with transparency, of width x height points.
QImage canvasImage(int width, int height, const QColor& fill);
QImage transparentImage(int width, int height);
// A part of a picture, and a picture's whole area, in points.
QImage crop(const QImage& image, const QRect& area);
QRectF area(const QImage& image);

// A picture other pictures are cut from, painted once for each scale.
class PerScale {
  public:
    explicit PerScale(std::function<QImage()> paint) : paint_(std::move(paint)) {}
    const QImage& get();

  private:
    std::function<QImage()> paint_;
    std::map<int, QImage> painted_;
};
// A painter with antialiasing for shapes and text.
void prepare(QPainter& p);

void drawText(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& f,
              const QColor& c);

// The three looks every skinned button has.
enum class State { Normal, Hover, Pressed };

// A push button, painted over `under` (the crop of the background it sits
// on); its words are the control's own. Primary is the filled accent button.
QImage textButton(const QImage& under, State state, bool primary);

}  // namespace skin
