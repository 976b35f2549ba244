// The main panel: background strip, function tiles, close button, hover
// strips, the tile mask and the application icon. Words are not painted here:
// the panel draws its name, the tiles' names and the hover lines over these
// pictures in the user's language, in the places left free for them.
#include "Icons.h"
#include "Skins.h"
#include "Style.h"

#include "resources/PanelLayout.h"
#include "resources/ResourceIds.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <array>

namespace skin {

namespace {

using namespace resources;

using panel_layout::kCaptionBar;

// Shrinking by half a pixel puts the 1-pixel outline on pixel centres inside bar, so it stays
// sharp and within the bar's bounds.
void drawCaptionBar(QPainter& p, const QRectF& bar) {
    QPainterPath path;
    path.addRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p.fillPath(path, QColor(0x0E, 0x15, 0x1F));
    p.setPen(QPen(colour::navy700, 1));
    p.drawPath(path);
}

QImage panelBackground() {
    QImage image = canvasImage(600, 114, colour::navy800);
    QPainter p(&image);
    prepare(p);
    QLinearGradient g(0, 0, 0, 114);
    g.setColorAt(0, colour::navy700);
    g.setColorAt(0.45, colour::navy800);
    g.setColorAt(1, colour::navy900);
    p.fillRect(area(image), g);
    // A 1-pixel line of translucent white along the top edge.
    p.fillRect(QRectF(0, 0, 600, 1), QColor(255, 255, 255, 28));

    drawGlyph(p, Glyph::Scanner, QRectF(10, 4, 17, 17), colour::accentLight);
    drawCaptionBar(p, kCaptionBar);
    p.setPen(QPen(QColor(0x0A, 0x10, 0x18), 1));
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
    // With antialiasing off, 599 x 113 outlines the outermost pixels of the 600 x 114 strip.
    p.drawRect(0, 0, 599, 113);
    return image;
}

// Painted once per scale and kept, so every tile, close button and caption strip is cut from the
// same picture.
const QImage& background() {
    static PerScale image(panelBackground);
    return image.get();
}

QImage functionTile(Glyph glyph, QPoint at, State state) {
    // Cut from the background at the tile's place, so the corners outside the rounded tile show
    // the panel behind it.
    QImage image = crop(background(), QRect(at, QSize(64, 64)));
    QPainter p(&image);
    prepare(p);
    // Inset by 1.5 so the 1-pixel edge falls on pixel centres inside the 64 square.
    const QRectF r(1.5, 1.5, 61, 61);
    QPainterPath tile;
    tile.addRoundedRect(r, 12, 12);
    QLinearGradient g(0, 0, 0, 64);
    QColor edge, ink;
    switch (state) {
        case State::Normal:
            g.setColorAt(0, colour::navy600);
            g.setColorAt(1, colour::navy700);
            edge = colour::navy500;
            ink = colour::onNavy;
            break;
        case State::Hover:
            g.setColorAt(0, colour::accentLight);
            g.setColorAt(1, colour::accent);
            edge = QColor(0x7A, 0xAE, 0xFF);
            ink = Qt::white;
            break;
        case State::Pressed:
            g.setColorAt(0, colour::accentDeep);
            g.setColorAt(1, colour::accentDark);
            edge = colour::accentDeep.darker(115);
            ink = Qt::white;
            break;
    }
    p.fillPath(tile, g);
    p.setPen(QPen(edge, 1));
    p.drawPath(tile);
    // The pressed glyph drops one unit to look pushed in. The 28-unit box at x 18 is centred
    // across the 64-unit tile.
    const double dy = state == State::Pressed ? 1 : 0;
    drawGlyph(p, glyph, QRectF(18, 7 + dy, 28, 28), ink);
    return image;
}

QImage closeButton(State state) {
    // The 16 x 19 cut at (576, 5) ends at x 592, 8 short of the panel's right edge. The normal
    // state shows only the muted cross over the background.
    QImage image = crop(background(), QRect(576, 5, 16, 19));
    QPainter p(&image);
    prepare(p);
    QColor ink = colour::onNavyMuted;
    double dy = 0;
    if (state != State::Normal) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 1.5, 16, 16), 4, 4);
        p.fillPath(shape, state == State::Hover ? colour::danger : colour::dangerDark);
        ink = Qt::white;
        dy = state == State::Pressed ? 1 : 0;
    }
    drawGlyph(p, Glyph::Close, QRectF(2, 3.5 + dy, 12, 12), ink);
    return image;
}

QImage caption() {
    QImage image = canvasImage(596, 19, Qt::black);
    QPainter p(&image);
    prepare(p);
    // Translating by minus the bar's top left puts the part of the background under kCaptionBar at
    // the strip's origin.
    p.translate(-kCaptionBar.topLeft());
    p.drawImage(QPointF(0, 0), background());
    drawCaptionBar(p, kCaptionBar);
    // Back in strip coordinates for the accent mark at the strip's left end.
    p.translate(kCaptionBar.topLeft());
    QPainterPath mark;
    mark.addRoundedRect(QRectF(8, 5, 3, 9), 1.5, 1.5);
    p.fillPath(mark, colour::accentLight);
    return image;
}

QImage appIcon() {
    // Uses the same drawing as the desktop icons, on a transparent 64 square.
    QImage image = transparentImage(64, 64);
    QPainter p(&image);
    paintAppIcon(p, 64);
    return image;
}

}  // namespace

void addPanelSkins(SkinSet& set) {
    set[bmp::PanelBackground] = panelBackground;
    set[bmp::AppIcon] = appIcon;
    set[bmp::FunctionMask] = [] { return canvasImage(76, 76, Qt::black); };
    set[bmp::CloseNormal] = [] { return closeButton(State::Normal); };
    set[bmp::CloseHover] = [] { return closeButton(State::Hover); };
    set[bmp::ClosePressed] = [] { return closeButton(State::Pressed); };

    // The glyph of each tile, in the order of the tiles.
    constexpr std::array<Glyph, panel_layout::kFunctionTiles.size()> glyphs{
        Glyph::File,  Glyph::App1, Glyph::App2, Glyph::Fax,
        Glyph::Email, Glyph::Ocr,  Glyph::Copy, Glyph::Settings};
    // The glyph array takes its length from kFunctionTiles, so the loop visits each tile. Listing
    // more glyphs than tiles does not compile, and a shorter list would fill the rest with the
    // first enumerator.
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const auto& t = panel_layout::kFunctionTiles[i];
        const Glyph glyph = glyphs[i];
        // Each state's entry captures the tile and glyph by value and paints only when it is
        // called.
        set[t.normal] = [t, glyph] { return functionTile(glyph, t.at, State::Normal); };
        set[t.hover] = [t, glyph] { return functionTile(glyph, t.at, State::Hover); };
        set[t.pressed] = [t, glyph] { return functionTile(glyph, t.at, State::Pressed); };
    }
    // One empty strip per function: the panel writes the line on it.
    for (int id : {bmp::CaptionFile, bmp::CaptionApp1, bmp::CaptionApp2, bmp::CaptionFax,
                   bmp::CaptionEmail, bmp::CaptionOcr, bmp::CaptionCopy, bmp::CaptionSettings})
        set[id] = caption;
}

}  // namespace skin
