#pragma once

// The skin's type and the few colours the controls draw over their pictures
// (the same palette the skin generator paints the pictures in).

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace skin {

namespace ink {
inline const QColor navy500{0x3B, 0x4C, 0x66};
inline const QColor onNavy{0xDC, 0xE5, 0xF2};
inline const QColor onNavyMuted{0x93, 0xA3, 0xB8};
inline const QColor accent{0x2F, 0x7B, 0xF5};
inline const QColor accentLight{0x4C, 0x90, 0xFA};
inline const QColor accentDark{0x1D, 0x5F, 0xD0};
inline const QColor ink{0x1E, 0x27, 0x35};
inline const QColor inkMuted{0x55, 0x61, 0x72};
}  // namespace ink

// The maker's name on the panel and the settings window: a name, never
// translated.
inline const QString kBrandName = QStringLiteral("Pelorix Q9X3");

// The skin's face (Noto Sans CJK, from fonts-noto-cjk) at a pixel size, set
// as the generator sets it so captions sit where its labels sat.
QFont font(double pixelSize, bool bold = false);

// Whether focus came from the keyboard: only then do the controls show it.
bool isKeyboardReason(Qt::FocusReason reason);
// The rounded ring a control shows while it has keyboard focus.
void drawFocusRing(QPainter& p, const QRectF& r, qreal radius, const QColor& ink, qreal width);

}  // namespace skin
