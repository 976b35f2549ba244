#pragma once

// The skin's type, focus ring and maker's name; its colours are in
// SkinPalette.h, shared with the skin generator.

#include "widgets/SkinPalette.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace skin {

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
