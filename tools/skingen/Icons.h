#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace skin {

enum class Glyph { File, App1, App2, Fax, Email, Ocr, Copy, Settings, Scanner, Close };

// Line-art glyph fitted into `box` (drawn for a square box; 24 units across).
void drawGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& colour);

}  // namespace skin
