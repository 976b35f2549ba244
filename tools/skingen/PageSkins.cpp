// The pages of the hub: the profile backgrounds, the button-assignment page
// with its picture of the scanner, and the small pictures the pages use
// (Browse and link buttons, check box, radio buttons, slider).
#include "Icons.h"
#include "Skins.h"
#include "Style.h"

#include "resources/ResourceIds.h"

#include <QPainterPath>

#include <array>

namespace skin {

namespace {

using namespace resources;

// The page's words (title, headings, labels, hints) are set by the program in
// the user's language over this artwork; only the shapes are painted here.
QImage pageBase() {
    // The 550 x 368 canvas is the page area the hub frames at (144, 36), painted opaque in the
    // page colour.
    QImage image = canvasImage(550, 368, colour::page);
    QPainter p(&image);
    prepare(p);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(14, 17, 4, 20), 2, 2);
    p.fillPath(bar, colour::accent);
    // The rule runs from x 14 to 536, leaving 14 units on both sides of the 550-wide page.
    p.fillRect(QRectF(14, 51, 522, 1), colour::line);
    return image;
}

QImage assignmentPage() {
    QImage image = pageBase();
    QPainter p(&image);
    prepare(p);

    // The scanner's front panel between the four lists, each button tied to its list.
    const QRectF body(212, 112, 116, 196);
    QPainterPath bodyPath;
    bodyPath.addRoundedRect(body, 14, 14);
    // The same outline shifted 2 down at low alpha is painted before the body, so it shows only as
    // a thin shadow beneath it.
    p.fillPath(bodyPath.translated(0, 2), QColor(0, 0, 0, 18));
    p.fillPath(bodyPath, colour::canvas);
    p.setPen(QPen(colour::border, 1.2));
    p.drawPath(bodyPath);
    QPainterPath glass;
    glass.addRoundedRect(QRectF(224, 124, 92, 96), 6, 6);
    p.fillPath(glass, colour::accentTint);
    p.setPen(QPen(QColor(0xB9, 0xCF, 0xF6), 1));
    p.drawPath(glass);
    // The maker's name and model on the device: part of the picture, never translated.
    drawText(p, QRectF(224, 124, 92, 96), Qt::AlignCenter, QStringLiteral("Pelorix\nQ9X3"),
             font(12, true), QColor(0x7F, 0x9C, 0xCC));

    // centre is the button on the panel and list is the box of its list. listEnd is where the
    // dashed line ends, 2 units short of the list's near edge (190 or 350).
    struct Key {
        QPointF centre;
        QPointF listEnd;
        Glyph glyph;
        QRect list;
    };
    const std::array<Key, 4> keys{{
        {{246, 248}, {192, 137.5}, Glyph::Ocr, {44, 129, 146, 17}},
        {{294, 248}, {348, 137.5}, Glyph::Copy, {350, 129, 146, 17}},
        {{246, 282}, {192, 276.5}, Glyph::Email, {44, 268, 146, 17}},
        {{294, 282}, {348, 276.5}, Glyph::Scanner, {350, 268, 146, 17}},
    }};
    for (const Key& k : keys) {
        // The pen is set on every pass because the end of each pass switches it off for the filled
        // circle.
        QPen dashed(QColor(0x2F, 0x7B, 0xF5, 110), 1.2, Qt::DashLine, Qt::RoundCap);
        p.setPen(dashed);
        // The dash stops 13 units from the centre, just outside the 12-radius button. For the
        // first key the offset is (-54, -110.5) with a length of about 123, so toward is about
        // (240.3, 236.3).
        const QPointF toward =
            k.centre + (k.listEnd - k.centre) * (13.0 / QLineF(k.centre, k.listEnd).length());
        p.drawLine(k.listEnd, toward);
        p.setPen(Qt::NoPen);
        p.setBrush(colour::accent);
        p.drawEllipse(k.centre, 12, 12);
        // The 15-unit glyph is centred on the button by stepping back half its size from the
        // centre.
        drawGlyph(p, k.glyph, QRectF(k.centre - QPointF(7.5, 7.5), QSizeF(15, 15)), Qt::white);
        // The same glyph goes in a 16-unit box 23 above the list's top, so it ends 7 above the
        // list.
        drawGlyph(p, k.glyph, QRectF(k.list.x(), k.list.y() - 23, 16, 16), colour::accentDark);
    }
    return image;
}

QImage checkBox(bool ticked) {
    QImage image = canvasImage(20, 20, colour::page);
    QPainter p(&image);
    prepare(p);
    QPainterPath box;
    box.addRoundedRect(QRectF(2.5, 2.5, 15, 15), 4, 4);
    // Ticked fills the box with accent and draws a white tick; empty keeps a page-coloured face
    // with a grey 1.3 outline.
    if (ticked) {
        p.fillPath(box, colour::accent);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{{6, 10.2}, {8.8, 13}, {14, 7.3}});
    } else {
        p.fillPath(box, colour::page);
        p.setPen(QPen(QColor(0x8E, 0x9A, 0xAB), 1.3));
        p.drawPath(box);
    }
    return image;
}

// A circle of radius 6 centred at 7.5 in a 15-tall picture; width only widens the canvas to the
// right.
QImage radio(int width, bool chosen, bool focus) {
    QImage image = canvasImage(width, 15, colour::page);
    QPainter p(&image);
    prepare(p);
    const QPointF c(7.5, 7.5);
    // Focus draws only a tinted ring and returns, with no dot whatever chosen says.
    if (focus) {
        p.setPen(QPen(colour::accent, 2));
        p.setBrush(colour::accentTint);
        p.drawEllipse(c, 6, 6);
        return image;
    }
    p.setPen(QPen(chosen ? colour::accent : QColor(0x8E, 0x9A, 0xAB), 1.4));
    p.setBrush(colour::page);
    p.drawEllipse(c, 6, 6);
    if (chosen) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour::accent);
        p.drawEllipse(c, 3.2, 3.2);
    }
    return image;
}

void sliderTrack(QPainter& p, double from, double to) {
    QPainterPath track;
    // The 4-unit track spans y 11.5 to 15.5, centred on the 27-unit height of both slider
    // pictures.
    track.addRoundedRect(QRectF(from, 11.5, to - from, 4), 2, 2);
    p.fillPath(track, colour::line);
}

QImage sliderChannel() {
    QImage image = canvasImage(164, 27, colour::page);
    QPainter p(&image);
    prepare(p);
    sliderTrack(p, 7.5, 156.5);
    // Marks at -100, -50, 0, 50 and 100 under the thumb's centre positions.
    for (int k = 0; k < 5; ++k) {
        // The step is (164 - 19) / 4 = 36.25, giving marks at 9.5, 45.75, 82, 118.25 and 154.5.
        // The two ends are the thumb's centre when its 19-wide picture sits at either end of the
        // channel.
        const double x = 9.5 + k * (164 - 19) / 4.0;
        p.fillRect(QRectF(x - 0.5, 19, 1, k == 2 ? 5 : 3), colour::border);
    }
    return image;
}

QImage sliderThumb() {
    QImage image = canvasImage(19, 27, colour::page);
    QPainter p(&image);
    prepare(p);
    // The track runs from -2 to 21, past both edges of the 19-wide picture, so it continues the
    // channel's track on either side of the handle.
    sliderTrack(p, -2, 21);
    QPainterPath handle;
    handle.addRoundedRect(QRectF(2.5, 3.5, 14, 20), 5, 5);
    // The shadow goes first, 1 down, and the handle is painted over it.
    p.fillPath(handle.translated(0, 1), QColor(0, 0, 0, 30));
    p.fillPath(handle, colour::page);
    p.setPen(QPen(colour::accent, 1.5));
    p.drawPath(handle);
    p.fillRect(QRectF(7.5, 9.5, 1, 8), colour::accent);
    p.fillRect(QRectF(10.5, 9.5, 1, 8), colour::accent);
    return image;
}

}  // namespace

void addPageSkins(SkinSet& set) {
    for (int id :
         {bmp::FileBackground, bmp::App1Background, bmp::App2Background, bmp::EmailBackground,
          bmp::FaxBackground, bmp::OcrBackground, bmp::CopyBackground})
        set[id] = pageBase;
    set[bmp::AssignmentBackground] = assignmentPage;

    // The Browse and link buttons: faces only, their words are set by the program.
    struct PageButton {
        int normal, pressed, hover;
    };
    static const std::array<PageButton, 3> buttons{{
        {bmp::BrowseNormal, bmp::BrowsePressed, bmp::BrowseHover},
        {bmp::DeleteLinkNormal, bmp::DeleteLinkPressed, bmp::DeleteLinkHover},
        {bmp::SetLinkNormal, bmp::SetLinkPressed, bmp::SetLinkHover},
    }};
    // All three button kinds get the same secondary face on a page-coloured 110 x 33 canvas.
    const auto face = [](State state) {
        return textButton(canvasImage(110, 33, colour::page), state, false);
    };
    for (const PageButton& b : buttons) {
        set[b.normal] = [face] { return face(State::Normal); };
        set[b.hover] = [face] { return face(State::Hover); };
        set[b.pressed] = [face] { return face(State::Pressed); };
    }

    set[bmp::CheckTicked] = [] { return checkBox(true); };
    set[bmp::CheckEmpty] = [] { return checkBox(false); };
    set[bmp::RadioChosen] = [] { return radio(17, true, false); };
    set[bmp::RadioOther] = [] { return radio(17, false, false); };
    set[bmp::RadioFocus] = [] { return radio(15, false, true); };
    set[bmp::SliderChannel] = sliderChannel;
    set[bmp::SliderThumb] = sliderThumb;
}

}  // namespace skin
