// The application icon: the bitmap of the panel and the desktop icons in
// every size of the hicolor theme, from one drawing.
#include "Icons.h"
#include "Skins.h"
#include "Style.h"

#include <QDir>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainterPath>
#include <QSvgGenerator>

#include <array>
#include <cstdio>

namespace skin {

// Draws on a 64-unit grid scaled to size, so at size 16 each unit is a quarter pixel. The rounded
// square spans 2 to 62, leaving a two-unit margin, and save and restore leave the caller's
// transform and hints as they were.
void paintAppIcon(QPainter& p, qreal size) {
    p.save();
    prepare(p);
    p.scale(size / 64, size / 64);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, colour::accentLight);
    g.setColorAt(1, colour::accentDeep);
    p.fillPath(shape, g);
    drawGlyph(p, Glyph::Scanner, QRectF(10, 10, 44, 44), Qt::white);
    p.restore();
}

// Returns false at once only when the folder cannot be made. After that every step still runs:
// each result is written as step && ok, so a failure clears ok without skipping the later steps.
bool writeDesktopIcons(const QString& folder, const QString& appId) {
    QDir out(folder);
    if (!out.mkpath(QStringLiteral("."))) return false;
    bool ok = true;

    QSvgGenerator svg;
    svg.setFileName(out.filePath(appId + QStringLiteral(".svg")));
    svg.setSize(QSize(64, 64));
    svg.setViewBox(QRect(0, 0, 64, 64));
    svg.setTitle(appId);
    {
        QPainter p;
        ok = p.begin(&svg) && ok;
        paintAppIcon(p, 64);
        ok = p.end() && ok;
    }

    static constexpr std::array<int, 8> kSizes{16, 22, 24, 32, 48, 64, 128, 256};
    for (int size : kSizes) {
        QImage image = transparentImage(size, size);
        {
            QPainter p(&image);
            paintAppIcon(p, size);
        }
        // The painter's scope has already closed, so the painting is finished before the image is
        // written.
        QImageWriter writer(out.filePath(QStringLiteral("%1-%2.png").arg(appId).arg(size)), "png");
        if (!writer.write(image)) {
            std::fprintf(stderr, "skingen: cannot write the %d px icon\n", size);
            ok = false;
        }
    }
    return ok;
}

}  // namespace skin
