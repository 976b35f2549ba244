// The pages of the hub: the profile backgrounds with their titles, headings
// and field labels beside the controls, the button-assignment page, and the
// small pictures the pages use (Browse and link buttons, check box, radio
// buttons, slider).
#include "Icons.h"
#include "Skins.h"
#include "Style.h"

#include "resources/ResourceIds.h"

#include <QPainterPath>

#include <array>

namespace skin {

namespace {

using namespace resources;

const QColor kLabelInk(0x37, 0x41, 0x51);

QImage pageBase(const QString& title) {
    QImage image = canvasImage(550, 368, colour::page);
    QPainter p(&image);
    prepare(p);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(14, 17, 4, 20), 2, 2);
    p.fillPath(bar, colour::accent);
    drawText(p, QRectF(26, 12, 510, 30), Qt::AlignLeft | Qt::AlignVCenter, title, font(16, true),
             colour::ink);
    p.fillRect(QRectF(14, 51, 522, 1), colour::line);
    return image;
}

// A label to the left of a control, right-aligned against it.
void fieldLabel(QPainter& p, const QRect& control, const QString& text) {
    const int left = control.x() >= 300 ? 268 : 12;
    drawText(p, QRectF(left, control.y() - 3, control.x() - 8 - left, control.height() + 6),
             Qt::AlignRight | Qt::AlignVCenter, text, font(13), kLabelInk);
}

// A group heading with a rule running on to `lineEnd`.
void heading(QPainter& p, int y, const QString& text, int lineEnd) {
    const QFont f = font(13, true);
    drawText(p, QRectF(14, y, 300, 20), Qt::AlignLeft | Qt::AlignVCenter, text, f,
             colour::accentDark);
    const double start = 14 + textWidth(text, f) + 10;
    if (lineEnd > start) p.fillRect(QRectF(start, y + 10, lineEnd - start, 1), colour::line);
}

void scanBlock(QPainter& p) {
    heading(p, 68, QStringLiteral("扫描属性"), 536);
    fieldLabel(p, {112, 97, 146, 17}, QStringLiteral("选择扫描仪"));
    fieldLabel(p, {368, 97, 146, 17}, QStringLiteral("扫描模式"));
    fieldLabel(p, {112, 127, 146, 17}, QStringLiteral("图像质量"));
    fieldLabel(p, {368, 127, 146, 17}, QStringLiteral("扫描区域"));
}

enum Extra { None = 0, Compression = 1, OpenFolder = 2, Link = 4 };

QImage profilePage(const QString& title, int extras) {
    QImage image = pageBase(title);
    QPainter p(&image);
    prepare(p);
    scanBlock(p);
    heading(p, 157, QStringLiteral("保存扫描图像"), extras & Compression ? 258 : 536);
    if (extras & Compression) fieldLabel(p, {368, 157, 146, 19}, QStringLiteral("压缩率"));
    fieldLabel(p, {112, 187, 146, 21}, QStringLiteral("文件名"));
    fieldLabel(p, {368, 187, 146, 17}, QStringLiteral("保存类型"));
    if (extras & OpenFolder)
        drawText(p, QRectF(38, 257, 220, 24), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("扫描后打开保存的文件夹"), font(13), kLabelInk);
    if (extras & Link) heading(p, 275, QStringLiteral("链接扫描的图像到"), 258);
    return image;
}

QImage copyPage() {
    QImage image = pageBase(QStringLiteral("复印：打印扫描的图像"));
    QPainter p(&image);
    prepare(p);
    scanBlock(p);
    fieldLabel(p, {99, 158, 164, 27}, QStringLiteral("亮度调整"));
    drawText(p, QRectF(310, 158, 120, 27), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("−100 至 100"), font(12), colour::inkMuted);
    fieldLabel(p, {98, 192, 17, 15}, QStringLiteral("比例和位置"));
    drawText(p, QRectF(121, 188, 150, 23), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("配合页面大小"), font(13), kLabelInk);
    drawText(p, QRectF(311, 188, 80, 23), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("100%"),
             font(13), kLabelInk);
    heading(p, 222, QStringLiteral("打印机属性"), 536);
    fieldLabel(p, {112, 251, 147, 17}, QStringLiteral("页面大小"));
    fieldLabel(p, {369, 251, 147, 18}, QStringLiteral("打印份数"));
    fieldLabel(p, {112, 283, 147, 17}, QStringLiteral("选择打印机"));
    fieldLabel(p, {369, 283, 147, 17}, QStringLiteral("打印质量"));
    fieldLabel(p, {112, 315, 147, 17}, QStringLiteral("打印模式"));
    return image;
}

QImage assignmentPage() {
    QImage image = pageBase(QStringLiteral("按键设置：为扫描仪的每个按键选择功能"));
    QPainter p(&image);
    prepare(p);
    heading(p, 68, QStringLiteral("扫描仪按键链接"), 536);

    // The scanner's front panel between the four lists, each button tied to its list.
    const QRectF body(212, 112, 116, 196);
    QPainterPath bodyPath;
    bodyPath.addRoundedRect(body, 14, 14);
    p.fillPath(bodyPath.translated(0, 2), QColor(0, 0, 0, 18));
    p.fillPath(bodyPath, colour::canvas);
    p.setPen(QPen(colour::border, 1.2));
    p.drawPath(bodyPath);
    QPainterPath glass;
    glass.addRoundedRect(QRectF(224, 124, 92, 96), 6, 6);
    p.fillPath(glass, colour::accentTint);
    p.setPen(QPen(QColor(0xB9, 0xCF, 0xF6), 1));
    p.drawPath(glass);
    drawText(p, QRectF(224, 124, 92, 96), Qt::AlignCenter, QStringLiteral("Pelorix\nQ9X3"),
             font(12, true), QColor(0x7F, 0x9C, 0xCC));

    struct Key {
        QPointF centre;
        QPointF listEnd;
        Glyph glyph;
        QRect list;
        const char* name;
    };
    const std::array<Key, 4> keys{{
        {{246, 248}, {192, 137.5}, Glyph::Ocr, {44, 129, 146, 17}, "OCR 按键"},
        {{294, 248}, {348, 137.5}, Glyph::Copy, {350, 129, 146, 17}, "复印按键"},
        {{246, 282}, {192, 276.5}, Glyph::Email, {44, 268, 146, 17}, "邮件按键"},
        {{294, 282}, {348, 276.5}, Glyph::Scanner, {350, 268, 146, 17}, "扫描按键"},
    }};
    for (const Key& k : keys) {
        QPen dashed(QColor(0x2F, 0x7B, 0xF5, 110), 1.2, Qt::DashLine, Qt::RoundCap);
        p.setPen(dashed);
        const QPointF toward =
            k.centre + (k.listEnd - k.centre) * (13.0 / QLineF(k.centre, k.listEnd).length());
        p.drawLine(k.listEnd, toward);
        p.setPen(Qt::NoPen);
        p.setBrush(colour::accent);
        p.drawEllipse(k.centre, 12, 12);
        drawGlyph(p, k.glyph, QRectF(k.centre - QPointF(7.5, 7.5), QSizeF(15, 15)), Qt::white);
        drawGlyph(p, k.glyph, QRectF(k.list.x(), k.list.y() - 23, 16, 16), colour::accentDark);
        drawText(p, QRectF(k.list.x() + 21, k.list.y() - 27, 140, 24),
                 Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(k.name), font(13, true),
                 colour::ink);
    }
    drawText(p, QRectF(14, 326, 522, 24), Qt::AlignCenter,
             QStringLiteral("每个按键只能设置一种功能，不同按键不能重复"), font(12),
             colour::inkMuted);
    return image;
}

QImage checkBox(bool ticked) {
    QImage image = canvasImage(20, 20, colour::page);
    QPainter p(&image);
    prepare(p);
    QPainterPath box;
    box.addRoundedRect(QRectF(2.5, 2.5, 15, 15), 4, 4);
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

QImage radio(int width, bool chosen, bool focus) {
    QImage image = canvasImage(width, 15, colour::page);
    QPainter p(&image);
    prepare(p);
    const QPointF c(7.5, 7.5);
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
        const double x = 9.5 + k * (164 - 19) / 4.0;
        p.fillRect(QRectF(x - 0.5, 19, 1, k == 2 ? 5 : 3), colour::border);
    }
    return image;
}

QImage sliderThumb() {
    QImage image = canvasImage(19, 27, colour::page);
    QPainter p(&image);
    prepare(p);
    sliderTrack(p, -2, 21);
    QPainterPath handle;
    handle.addRoundedRect(QRectF(2.5, 3.5, 14, 20), 5, 5);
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
    set[bmp::FileBackground] = [] {
        return profilePage(QStringLiteral("文件：保存扫描的图像"), Compression | OpenFolder);
    };
    set[bmp::App1Background] = [] {
        return profilePage(QStringLiteral("应用程序 1：保存扫描的图像并选择应用程序打开"),
                           Compression | Link);
    };
    set[bmp::App2Background] = [] {
        return profilePage(QStringLiteral("应用程序 2：保存扫描的图像并选择应用程序打开"),
                           Compression | Link);
    };
    set[bmp::EmailBackground] = [] {
        return profilePage(QStringLiteral("邮件：用Mail软件传送扫描的图像"), Compression);
    };
    set[bmp::FaxBackground] = [] {
        return profilePage(QStringLiteral("传真：用传真功能传送所保存的扫描图像"), None);
    };
    set[bmp::OcrBackground] = [] {
        return profilePage(QStringLiteral("文字识别：用OCR软件编辑扫描的图像"), Compression);
    };
    set[bmp::CopyBackground] = copyPage;
    set[bmp::AssignmentBackground] = assignmentPage;

    struct PageButton {
        int normal, pressed, hover;
        const char* label;
    };
    static const std::array<PageButton, 3> buttons{{
        {bmp::BrowseNormal, bmp::BrowsePressed, bmp::BrowseHover, "浏览"},
        {bmp::DeleteLinkNormal, bmp::DeleteLinkPressed, bmp::DeleteLinkHover, "删除链接"},
        {bmp::SetLinkNormal, bmp::SetLinkPressed, bmp::SetLinkHover, "设置"},
    }};
    for (const PageButton& b : buttons) {
        const QString label = QString::fromUtf8(b.label);
        const auto make = [label](State state) {
            return textButton(canvasImage(110, 33, colour::page), label, state, false);
        };
        set[b.normal] = [make] { return make(State::Normal); };
        set[b.hover] = [make] { return make(State::Hover); };
        set[b.pressed] = [make] { return make(State::Pressed); };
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
