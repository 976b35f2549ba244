#pragma once

// The one look shared by every skin picture: colours, type and the few
// shapes the panel, the hub and the pages are drawn from.

#include "widgets/SkinPalette.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>

namespace skin {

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
