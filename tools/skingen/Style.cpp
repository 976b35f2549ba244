/*
 * Holds the drawing helpers that every skin shares. One process-wide scale, set by setScale,
 * multiplies the pixel size of every canvas and sets its device pixel ratio, so painting code
 * keeps working in logical units. setScale therefore has to come before painting, and PerScale
 * keeps one painted picture for each scale it has seen. loadFonts registers the font files that
 * font() asks for, and textButton paints a button face over a copy of a cut-out picture.
 */
#include "Style.h"

#include <QFontDatabase>
#include <QPainterPath>

namespace skin {

namespace {
const QString kFamily = QStringLiteral("Noto Sans CJK SC");
int gScale = 1;

QImage scaledImage(int width, int height, QImage::Format format) {
    // At scale 2, a 600 x 114 request gives 1200 x 228 pixels, while its painter still sees 600 x
    // 114.
    QImage image(width * gScale, height * gScale, format);
    image.setDevicePixelRatio(gScale);
    return image;
}
}  // namespace

void setScale(int scale) {
    gScale = scale;
}

int scale() {
    return gScale;
}

bool loadFonts() {
    // Fixed files rather than whatever fontconfig prefers, so the pictures
    // come out the same on every machine with the Debian fonts.
    const QString dir = QStringLiteral("/usr/share/fonts/opentype/noto/");
    bool ok = true;
    for (const char* file : {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"})
        ok = QFontDatabase::addApplicationFont(dir + QLatin1String(file)) >= 0 && ok;
    // Both files are always tried; the result is true only when both loaded and the family is
    // registered.
    return ok && QFontDatabase::families().contains(kFamily);
}

QFont font(double pixelSize, bool bold) {
    QFont f(kFamily);
    // The size is rounded, so 12.5 becomes 13.
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    // NoFontMerging keeps every character in this family instead of borrowing from fallback fonts.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    return f;
}

QImage canvasImage(int width, int height, const QColor& fill) {
    QImage image = scaledImage(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

QImage transparentImage(int width, int height) {
    QImage image = scaledImage(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage crop(const QImage& image, const QRect& area) {
    const qreal ratio = image.devicePixelRatio();
    // The area is in logical units and is scaled to pixels: (576, 5, 16, 19) at ratio 2 copies
    // (1152, 10, 32, 38).
    QImage part = image.copy(QRect(area.topLeft() * ratio, area.size() * ratio));
    part.setDevicePixelRatio(ratio);
    return part;
}

QRectF area(const QImage& image) {
    return QRectF(QPointF(0, 0), image.deviceIndependentSize());
}

const QImage& PerScale::get() {
    auto it = painted_.find(gScale);
    if (it == painted_.end()) it = painted_.emplace(gScale, paint_()).first;
    return it->second;
}

void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

void drawText(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& f,
              const QColor& c) {
    p.save();
    p.setFont(f);
    p.setPen(c);
    p.drawText(box, flags, text);
    p.restore();
}

QImage textButton(const QImage& under, State state, bool primary) {
    QImage image = under.copy();
    QPainter p(&image);
    prepare(p);
    const QRectF r = area(image).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(r, 8, 8);
    QColor fill, edge;
    // Primary faces take an edge a shade darker than their fill; secondary faces use the border
    // colour only at rest and accent otherwise.
    if (primary) {
        fill = state == State::Hover     ? colour::accentLight
               : state == State::Pressed ? colour::accentDeep
                                         : colour::accent;
        edge = fill.darker(112);
    } else {
        fill = state == State::Hover     ? colour::accentTint
               : state == State::Pressed ? QColor(0xD3, 0xE1, 0xFB)
                                         : colour::page;
        edge = state == State::Normal ? colour::border : colour::accent;
    }
    if (state != State::Pressed) {
        // A soft drop shadow lifts the resting and hovered button.
        QPainterPath shadow;
        // Painted before the face, the copy shifted 1 down shows only as a thin line under the
        // bottom edge.
        shadow.addRoundedRect(r.translated(0, 1), 8, 8);
        p.fillPath(shadow, QColor(0, 0, 0, 22));
    }
    p.fillPath(shape, fill);
    p.setPen(QPen(edge, 1));
    p.drawPath(shape);
    return image;
}

}  // namespace skin
