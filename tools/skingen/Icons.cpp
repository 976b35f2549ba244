/*
 * Draws the line-art glyphs used by the skins. drawGlyph moves and scales the painter so that a
 * 24-unit grid fills the given box, sets a round-capped outline pen in the glyph's colour with no
 * brush, then draws one glyph by cases, some through the helpers here. The helpers rely on that
 * transform and pen already being set. Small filled dots are drawn between save and restore so the
 * outline pen comes back afterwards. Text inside glyphs uses drawText with a pixel size in grid
 * units, so it scales with the box.
 */
#include "Icons.h"

#include "Style.h"

#include <QPainterPath>
#include <QtMath>

namespace skin {

namespace {

// Every glyph is drawn on a 24 x 24 grid and scaled into its box.
void document(QPainter& p) {
    // A page with its top right corner cut diagonally from (14.5, 2.5) to (19, 7); the polyline
    // below draws the folded flap inside that cut.
    QPainterPath page;
    page.moveTo(5, 2.5);
    page.lineTo(14.5, 2.5);
    page.lineTo(19, 7);
    page.lineTo(19, 21.5);
    page.lineTo(5, 21.5);
    page.closeSubpath();
    p.drawPath(page);
    p.drawPolyline(QPolygonF{{14.5, 2.5}, {14.5, 7}, {19, 7}});
}

// A window outline with a title bar above y 8.5 and two filled dots in the bar. The number is
// written centred in the area below at 10 units, which the scaling turns into 10 × box/24 pixels.
void window(QPainter& p, const QString& number, const QColor& c) {
    p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 2.5, 2.5);
    p.drawLine(QPointF(2.5, 8.5), QPointF(21.5, 8.5));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(5.3, 6.3), 0.9, 0.9);
    p.drawEllipse(QPointF(8.1, 6.3), 0.9, 0.9);
    p.restore();
    drawText(p, QRectF(2.5, 8.5, 19, 11.5), Qt::AlignCenter, number, font(10, true), c);
}

void gear(QPainter& p) {
    QPainterPath path;
    const int teeth = 8;
    const QPointF c(12, 12);
    // Walks 32 points, four per tooth. Positions 0 and 1 of each four sit on the outer radius 9.5
    // and positions 2 and 3 on the inner radius 7.2, so each tooth has a flat top one step wide
    // and slanted sides.
    for (int i = 0; i < teeth * 4; ++i) {
        // Each step is 360/32 = 11.25 degrees, shifted back half a step so tooth 0 runs from
        // -5.625 to 5.625 degrees, symmetric about the x axis.
        const double a = (i - 0.5) * M_PI * 2 / (teeth * 4);
        const double r = (i % 4 == 0 || i % 4 == 1) ? 9.5 : 7.2;
        const QPointF pt = c + QPointF(std::cos(a) * r, std::sin(a) * r);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    p.drawPath(path);
    p.drawEllipse(c, 3.2, 3.2);
}

}  // namespace

void drawGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& c) {
    p.save();
    p.translate(box.topLeft());
    // Scaling width and height separately stretches the glyph when the box is not square.
    p.scale(box.width() / 24.0, box.height() / 24.0);
    // The 1.7-unit pen scales too: in a 16-pixel box it is about 1.13 pixels wide.
    QPen pen(c, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
        case Glyph::File:
            document(p);
            p.drawLine(QPointF(8, 11.5), QPointF(16, 11.5));
            p.drawLine(QPointF(8, 15), QPointF(16, 15));
            p.drawLine(QPointF(8, 18.5), QPointF(13, 18.5));
            break;
        case Glyph::App1:
            window(p, QStringLiteral("1"), c);
            break;
        case Glyph::App2:
            window(p, QStringLiteral("2"), c);
            break;
        case Glyph::Fax:
            p.drawRoundedRect(QRectF(2.5, 9, 19, 12.5), 2, 2);
            p.drawPolyline(QPolygonF{{6, 9}, {6, 2.5}, {15, 2.5}, {18, 5.5}, {18, 9}});
            p.drawLine(QPointF(8.5, 5.5), QPointF(13.5, 5.5));
            p.drawRect(QRectF(5.5, 12, 6, 3.5));
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 3; ++col)
                    p.drawEllipse(QPointF(14 + col * 2.6, 13 + row * 2.8), 0.85, 0.85);
            p.restore();
            p.drawLine(QPointF(5.5, 18.5), QPointF(18.5, 18.5));
            break;
        case Glyph::Email:
            p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2);
            p.drawPolyline(QPolygonF{{3.5, 6.5}, {12, 13}, {20.5, 6.5}});
            break;
        case Glyph::Ocr: {
            // Scan brackets around a character.
            const double a = 2.5, b = 21.5, l = 5;
            p.drawPolyline(QPolygonF{{a, a + l}, {a, a}, {a + l, a}});
            p.drawPolyline(QPolygonF{{b - l, a}, {b, a}, {b, a + l}});
            p.drawPolyline(QPolygonF{{b, b - l}, {b, b}, {b - l, b}});
            p.drawPolyline(QPolygonF{{a + l, b}, {a, b}, {a, b - l}});
            // The character is the picture of a written sign being read, not a
            // word to translate, so it stays in every language.
            drawText(p, QRectF(4, 3.5, 16, 16), Qt::AlignCenter, QStringLiteral("文"),
                     font(13, true), c);
            break;
        }
        case Glyph::Copy:
            p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);
            p.drawPolyline(QPolygonF{{6.5, 8.5}, {6.5, 2.5}, {17.5, 2.5}, {17.5, 8.5}});
            p.drawRect(QRectF(6.5, 14.5, 11, 7));
            p.drawLine(QPointF(9, 17.3), QPointF(15, 17.3));
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPointF(18.3, 11.6), 0.9, 0.9);
            p.restore();
            break;
        case Glyph::Settings:
            gear(p);
            break;
        case Glyph::Scanner: {
            // A flatbed with its lid raised over the glass, and the lamp's light.
            p.drawRoundedRect(QRectF(2, 13, 20, 7.5), 2, 2);
            p.drawPolygon(QPolygonF{{3.5, 11}, {18.5, 3}, {19.8, 5.3}, {5.2, 13}});
            p.drawLine(QPointF(5, 16.8), QPointF(11, 16.8));
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPointF(18, 16.8), 1.1, 1.1);
            p.restore();
            break;
        }
        case Glyph::Close:
            p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
            p.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
            break;
    }
    p.restore();
}

}  // namespace skin
