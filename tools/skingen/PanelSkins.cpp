// The main panel: background strip, function tiles, close button, hover
// captions, the tile mask and the application icon.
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

constexpr QRectF kCaptionBar(2, 93, 596, 19);

void drawCaptionBar(QPainter& p, const QRectF& bar, bool withHint) {
    QPainterPath path;
    path.addRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p.fillPath(path, QColor(0x0E, 0x15, 0x1F));
    p.setPen(QPen(colour::navy700, 1));
    p.drawPath(path);
    if (withHint)
        drawText(p, bar, Qt::AlignCenter, QStringLiteral("将鼠标指向按钮，这里显示它的功能"),
                 font(11), colour::navy500);
}

QImage panelBackground() {
    QImage image = canvasImage(600, 114, colour::navy800);
    QPainter p(&image);
    prepare(p);
    QLinearGradient g(0, 0, 0, 114);
    g.setColorAt(0, colour::navy700);
    g.setColorAt(0.45, colour::navy800);
    g.setColorAt(1, colour::navy900);
    p.fillRect(image.rect(), g);
    p.fillRect(QRectF(0, 0, 600, 1), QColor(255, 255, 255, 28));

    drawGlyph(p, Glyph::Scanner, QRectF(10, 4, 17, 17), colour::accentLight);
    const QFont brand = font(13, true);
    const QString name = QStringLiteral("Pelorix Q9X3");
    drawText(p, QRectF(32, 2, 200, 21), Qt::AlignLeft | Qt::AlignVCenter, name, brand,
             colour::onNavy);
    drawText(p, QRectF(32 + textWidth(name, brand) + 8, 2, 200, 21),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("扫描仪按键"), font(12),
             colour::onNavyMuted);

    drawCaptionBar(p, kCaptionBar, true);
    p.setPen(QPen(QColor(0x0A, 0x10, 0x18), 1));
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawRect(0, 0, 599, 113);
    return image;
}

const QImage& background() {
    static const QImage image = panelBackground();
    return image;
}

QImage functionTile(Glyph glyph, const QString& label, QPoint at, State state) {
    QImage image = background().copy(QRect(at, QSize(64, 64)));
    QPainter p(&image);
    prepare(p);
    const QRectF r(1.5, 1.5, 61, 61);
    QPainterPath tile;
    tile.addRoundedRect(r, 12, 12);
    QLinearGradient g(0, 0, 0, 64);
    QColor edge, ink, labelInk;
    switch (state) {
        case State::Normal:
            g.setColorAt(0, colour::navy600);
            g.setColorAt(1, colour::navy700);
            edge = colour::navy500;
            ink = colour::onNavy;
            labelInk = colour::onNavyMuted;
            break;
        case State::Hover:
            g.setColorAt(0, colour::accentLight);
            g.setColorAt(1, colour::accent);
            edge = QColor(0x7A, 0xAE, 0xFF);
            ink = labelInk = Qt::white;
            break;
        case State::Pressed:
            g.setColorAt(0, colour::accentDeep);
            g.setColorAt(1, colour::accentDark);
            edge = colour::accentDeep.darker(115);
            ink = Qt::white;
            labelInk = QColor(0xD6, 0xE4, 0xFF);
            break;
    }
    p.fillPath(tile, g);
    p.setPen(QPen(edge, 1));
    p.drawPath(tile);
    const double dy = state == State::Pressed ? 1 : 0;
    drawGlyph(p, glyph, QRectF(18, 7 + dy, 28, 28), ink);
    drawText(p, QRectF(0, 39 + dy, 64, 18), Qt::AlignCenter, label, font(11), labelInk);
    return image;
}

QImage closeButton(State state) {
    QImage image = background().copy(QRect(576, 5, 16, 19));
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

QImage caption(const QString& function, const QString& description) {
    QImage image = canvasImage(596, 19, Qt::black);
    QPainter p(&image);
    prepare(p);
    p.translate(-kCaptionBar.topLeft());
    p.drawImage(QPointF(0, 0), background());
    drawCaptionBar(p, kCaptionBar, false);
    p.translate(kCaptionBar.topLeft());
    QPainterPath mark;
    mark.addRoundedRect(QRectF(8, 5, 3, 9), 1.5, 1.5);
    p.fillPath(mark, colour::accentLight);
    const QFont bold = font(12, true);
    drawText(p, QRectF(18, 0, 200, 19), Qt::AlignLeft | Qt::AlignVCenter, function, bold,
             Qt::white);
    drawText(p, QRectF(18 + textWidth(function, bold) + 12, 0, 500, 19),
             Qt::AlignLeft | Qt::AlignVCenter, description, font(12), colour::onNavy);
    return image;
}

QImage appIcon() {
    QImage image = transparentImage(64, 64);
    QPainter p(&image);
    paintAppIcon(p, 64);
    return image;
}

struct Tile {
    int normal, pressed, hover;
    Glyph glyph;
    const char* label;
    QPoint at;
};

}  // namespace

void addPanelSkins(SkinSet& set) {
    set[bmp::PanelBackground] = panelBackground;
    set[bmp::AppIcon] = appIcon;
    set[bmp::FunctionMask] = [] { return canvasImage(76, 76, Qt::black); };
    set[bmp::CloseNormal] = [] { return closeButton(State::Normal); };
    set[bmp::CloseHover] = [] { return closeButton(State::Hover); };
    set[bmp::ClosePressed] = [] { return closeButton(State::Pressed); };

    static const std::array<Tile, 8> tiles{{
        {bmp::FileNormal, bmp::FilePressed, bmp::FileHover, Glyph::File, "文件", {3, 27}},
        {bmp::App1Normal, bmp::App1Pressed, bmp::App1Hover, Glyph::App1, "应用程序1", {78, 27}},
        {bmp::App2Normal, bmp::App2Pressed, bmp::App2Hover, Glyph::App2, "应用程序2", {153, 27}},
        {bmp::FaxNormal, bmp::FaxPressed, bmp::FaxHover, Glyph::Fax, "传真", {228, 27}},
        {bmp::EmailNormal, bmp::EmailPressed, bmp::EmailHover, Glyph::Email, "邮件", {303, 27}},
        {bmp::OcrNormal, bmp::OcrPressed, bmp::OcrHover, Glyph::Ocr, "文字识别", {378, 27}},
        {bmp::CopyNormal, bmp::CopyPressed, bmp::CopyHover, Glyph::Copy, "复印", {453, 27}},
        {bmp::SettingsNormal,
         bmp::SettingsPressed,
         bmp::SettingsHover,
         Glyph::Settings,
         "设置",
         {528, 29}},
    }};
    for (const Tile& t : tiles) {
        const QString label = QString::fromUtf8(t.label);
        set[t.normal] = [t, label] { return functionTile(t.glyph, label, t.at, State::Normal); };
        set[t.hover] = [t, label] { return functionTile(t.glyph, label, t.at, State::Hover); };
        set[t.pressed] = [t, label] { return functionTile(t.glyph, label, t.at, State::Pressed); };
    }

    const std::array<std::tuple<int, const char*, const char*>, 8> captions{{
        {bmp::CaptionFile, "文件", "保存扫描的图像"},
        {bmp::CaptionApp1, "应用程序1", "保存扫描的图像，并用应用程序 1 打开"},
        {bmp::CaptionApp2, "应用程序2", "保存扫描的图像，并用应用程序 2 打开"},
        {bmp::CaptionFax, "传真", "用传真功能传送所保存的扫描图像"},
        {bmp::CaptionEmail, "邮件", "用邮件程序传送扫描的图像"},
        {bmp::CaptionOcr, "文字识别", "用 OCR 程序编辑扫描的图像"},
        {bmp::CaptionCopy, "复印", "打印扫描的图像"},
        {bmp::CaptionSettings, "设置", "面板设置"},
    }};
    for (const auto& [id, function, description] : captions) {
        const QString f = QString::fromUtf8(function), d = QString::fromUtf8(description);
        set[id] = [f, d] { return caption(f, d); };
    }
}

}  // namespace skin
