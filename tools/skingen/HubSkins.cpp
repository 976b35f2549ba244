// The settings hub: background with the side column, the eight page buttons
// and Apply, Defaults and Close. The hub writes the titles and the buttons'
// names over these pictures in the user's language.
#include "Icons.h"
#include "Skins.h"
#include "Style.h"

#include "resources/ResourceIds.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <array>

namespace skin {

namespace {

using namespace resources;

// Width of the navy side column; the page frame starts one pixel to its left, at x 143.
constexpr int kSideWidth = 144;

QImage hubBackground() {
    QImage image = canvasImage(700, 460, colour::canvas);
    QPainter p(&image);
    prepare(p);
    QLinearGradient side(0, 0, 0, 460);
    side.setColorAt(0, colour::navy700);
    side.setColorAt(0.3, colour::navy800);
    side.setColorAt(1, colour::navy900);
    p.fillRect(QRectF(0, 0, kSideWidth, 460), side);

    drawGlyph(p, Glyph::Scanner, QRectF(14, 15, 20, 20), colour::accentLight);

    // Frame around the page area; the page itself covers the inside.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The fill covers x 144 to 693 and y 36 to 403, the size of the 550 x 368 page pictures. The
    // 551 x 369 outline, drawn without antialiasing, lands one pixel outside it on every side.
    p.fillRect(QRect(144, 36, 550, 368), colour::page);
    p.setPen(colour::line);
    p.drawRect(QRect(143, 35, 551, 369));
    p.setRenderHint(QPainter::Antialiasing, true);

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(colour::navy900);
    p.setBrush(Qt::NoBrush);
    // With antialiasing off, a 699 x 459 rectangle outlines the outermost pixels of the 700 x 460
    // picture.
    p.drawRect(0, 0, 699, 459);
    return image;
}

// Paints the hub background once per scale and keeps it, so every button cropped from it reuses
// the same picture.
const QImage& background() {
    static PerScale image(hubBackground);
    return image.get();
}

// Cuts the button from the background at (12, y), so it sits inside the 144-wide column and the
// normal state shows only the glyph on the column's gradient. The 16-unit glyph at 8.5 is centred
// in the 33-unit height.
QImage sideButton(Glyph glyph, int y, State state) {
    QImage image = crop(background(), QRect(12, y, 125, 33));
    QPainter p(&image);
    prepare(p);
    QColor glyphInk = colour::onNavyMuted;
    if (state != State::Normal) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0.5, 0.5, 124, 32), 8, 8);
        p.fillPath(shape, state == State::Hover ? colour::navy600 : colour::accent);
        glyphInk = Qt::white;
        // Only the pressed state adds the small white bar at the left edge.
        if (state == State::Pressed) {
            QPainterPath marker;
            marker.addRoundedRect(QRectF(3, 9, 3, 15), 1.5, 1.5);
            p.fillPath(marker, QColor(255, 255, 255, 200));
        }
    }
    drawGlyph(p, glyph, QRectF(12, 8.5, 16, 16), glyphInk);
    return image;
}

// The three bitmap IDs of one side button, its glyph and its top in the background.
struct Side {
    int normal, pressed, hover;
    Glyph glyph;
    int y;
};

}  // namespace

void addHubSkins(SkinSet& set) {
    set[bmp::HubBackground] = hubBackground;
    static const std::array<Side, 8> sides{{
        {bmp::SideFileNormal, bmp::SideFilePressed, bmp::SideFileHover, Glyph::File, 70},
        {bmp::SideApp1Normal, bmp::SideApp1Pressed, bmp::SideApp1Hover, Glyph::App1, 110},
        {bmp::SideApp2Normal, bmp::SideApp2Pressed, bmp::SideApp2Hover, Glyph::App2, 150},
        {bmp::SideFaxNormal, bmp::SideFaxPressed, bmp::SideFaxHover, Glyph::Fax, 190},
        {bmp::SideOcrNormal, bmp::SideOcrPressed, bmp::SideOcrHover, Glyph::Ocr, 230},
        {bmp::SideCopyNormal, bmp::SideCopyPressed, bmp::SideCopyHover, Glyph::Copy, 270},
        {bmp::SideEmailNormal, bmp::SideEmailPressed, bmp::SideEmailHover, Glyph::Email, 310},
        {bmp::SideSettingsNormal, bmp::SideSettingsPressed, bmp::SideSettingsHover, Glyph::Settings,
         350},
    }};
    for (const Side& s : sides) {
        // Each entry captures its row by value and paints only when it is called.
        set[s.normal] = [s] { return sideButton(s.glyph, s.y, State::Normal); };
        set[s.hover] = [s] { return sideButton(s.glyph, s.y, State::Hover); };
        set[s.pressed] = [s] { return sideButton(s.glyph, s.y, State::Pressed); };
    }

    struct Bottom {
        int normal, pressed, hover, x;
        bool primary;
    };
    // Buttons start at x 263, 393 and 523, 130 apart, so the 110-wide faces leave 20 between them;
    // only Apply is drawn as the primary, accent-filled button.
    static const std::array<Bottom, 3> bottoms{{
        {bmp::ApplyNormal, bmp::ApplyPressed, bmp::ApplyHover, 263, true},
        {bmp::DefaultsNormal, bmp::DefaultsPressed, bmp::DefaultsHover, 393, false},
        {bmp::HubCloseNormal, bmp::HubClosePressed, bmp::HubCloseHover, 523, false},
    }};
    for (const Bottom& b : bottoms) {
        const auto make = [b](State state) {
            // The face is drawn over the background cut at y 415, below the page frame that ends
            // at 404.
            return textButton(crop(background(), QRect(b.x, 415, 110, 33)), state, b.primary);
        };
        set[b.normal] = [make] { return make(State::Normal); };
        set[b.hover] = [make] { return make(State::Hover); };
        set[b.pressed] = [make] { return make(State::Pressed); };
    }
}

}  // namespace skin
