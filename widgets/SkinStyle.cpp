/*
 * Builds the skin's fonts and paints its focus ring; the ring is drawn between save and restore,
 * so the caller's painter state is left as it was.
 */
#include "widgets/SkinStyle.h"

#include <QPainter>
#include <QPen>

namespace skin {

QFont font(double pixelSize, bool bold) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    // The size is rounded to whole pixels, e.g. 12.5 becomes 13.
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Font merging stays on, so a language the face lacks still shows.
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

bool isKeyboardReason(Qt::FocusReason reason) {
    // A mouse click returns false, so it never shows the ring.
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

void drawFocusRing(QPainter& p, const QRectF& r, qreal radius, const QColor& ink, qreal width) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, width));
    p.drawRoundedRect(r, radius, radius);
    p.restore();
}

}  // namespace skin
