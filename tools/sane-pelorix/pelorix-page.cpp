// Makes the realistic page the simulated scanner serves: an A4 sheet with the
// text of a real document and a real photograph, on tinted paper with mild
// sensor noise, written as a binary PPM the backend maps as it is.
//
//   pelorix-page [--dpi N] [--text FILE] [--photo FILE] OUTPUT.ppm
//
// The defaults come from Debian packages: the GPL text of base-files and a
// photograph of mate-backgrounds. The same arguments give the same bytes.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kDefaultText = "/usr/share/common-licenses/GPL-3";
const char* const kDefaultPhoto = "/usr/share/backgrounds/mate/nature/LadyBird.jpg";

// A picture of its own where the photograph is not installed, so that the
// build never depends on it.
QImage substitutePhoto() {
    QImage img(640, 400, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, 400);
    sky.setColorAt(0, QColor(90, 140, 200));
    sky.setColorAt(1, QColor(200, 220, 235));
    p.fillRect(img.rect(), sky);
    p.setBrush(QColor(70, 110, 60));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(200, 520), 420, 260);
    p.setBrush(QColor(110, 140, 70));
    p.drawEllipse(QPointF(560, 560), 320, 250);
    return img;
}

void addNoiseAndTint(QImage& page) {
    // Paper a little yellow, a little uneven; the sensor adds a few levels of noise.
    std::uint32_t seed = 0x9e3779b9u;
    const int h = page.height(), w = page.width();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
        const int shade = (y * 6) / h;  // darker towards the bottom, as a lid shadows it
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>((seed >> 24) % 7) - 3;
            const QRgb c = row[x];
            auto level = [&](int v, int tint) {
                return std::clamp(v - tint - shade + noise, 0, 255);
            };
            row[x] = qRgb(level(qRed(c), 6), level(qGreen(c), 9), level(qBlue(c), 20));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int dpi = 300;
    QString textPath = kDefaultText, photoPath = kDefaultPhoto, out;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--dpi") && more)
            dpi = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--text") && more)
            textPath = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--photo") && more)
            photoPath = QString::fromLocal8Bit(argv[++i]);
        else
            out = QString::fromLocal8Bit(argv[i]);
    }
    if (out.isEmpty() || dpi < 25 || dpi > 1200) {
        std::fprintf(stderr,
                     "usage: pelorix-page [--dpi N] [--text FILE] [--photo FILE] OUT.ppm\n");
        return 2;
    }

    const double mm = dpi / 25.4;
    QImage page(qRound(210 * mm), qRound(297 * mm), QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.setDotsPerMeterY(qRound(dpi / 0.0254));
    page.fill(Qt::white);

    QString text;
    QFile file(textPath);
    if (file.open(QIODevice::ReadOnly)) text = QTextStream(&file).readAll();
    if (text.isEmpty()) text = QStringLiteral("The text of this page was not found.");
    // The document's paragraphs, not its hard line breaks.
    text.replace(QStringLiteral("\n\n"), QStringLiteral("\x01"));
    text.replace('\n', ' ');
    text.replace('\x01', '\n');

    QImage photo(photoPath);
    if (photo.isNull()) {
        std::fprintf(stderr, "pelorix-page: no photograph at %s, drawing one\n",
                     qPrintable(photoPath));
        photo = substitutePhoto();
    }

    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(QColor(25, 25, 25));
    const QRectF body(25 * mm, 20 * mm, 160 * mm, 257 * mm);

    QFont heading(QStringLiteral("DejaVu Serif"));
    heading.setPixelSize(qRound(4.2 * mm));
    heading.setBold(true);
    p.setFont(heading);
    const QRectF title(body.left(), body.top(), body.width(), 9 * mm);
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, text.section('\n', 0, 0).simplified());

    // The photograph across the upper part, as in a report or a brochure.
    const QRectF frame(body.left(), title.bottom() + 4 * mm, body.width(), 80 * mm);
    const QImage scaled = photo.scaled(frame.size().toSize(), Qt::KeepAspectRatioByExpanding,
                                       Qt::SmoothTransformation);
    const QRect crop((scaled.width() - frame.width()) / 2, (scaled.height() - frame.height()) / 2,
                     qRound(frame.width()), qRound(frame.height()));
    p.drawImage(frame, scaled, crop);

    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPixelSize(qRound(3.2 * mm));  // about 9 pt
    p.setFont(serif);
    const QRectF columns(body.left(), frame.bottom() + 6 * mm, body.width(),
                         body.bottom() - frame.bottom() - 6 * mm);
    const double gap = 6 * mm, width = (columns.width() - gap) / 2;
    QString rest = text.section('\n', 1);
    for (int c = 0; c < 2 && !rest.isEmpty(); ++c) {
        const QRectF column(columns.left() + c * (width + gap), columns.top(), width,
                            columns.height());
        // Fill the column paragraph by paragraph while they fit.
        double y = column.top();
        while (!rest.isEmpty()) {
            const QString para = rest.section('\n', 0, 0).simplified();
            const QRectF need = p.boundingRect(QRectF(column.left(), y, width, 1e6),
                                               Qt::TextWordWrap | Qt::AlignJustify, para);
            if (y + need.height() > column.bottom()) break;
            p.drawText(QRectF(column.left(), y, width, need.height()),
                       Qt::TextWordWrap | Qt::AlignJustify, para);
            y += need.height() + 1.5 * mm;
            rest = rest.section('\n', 1);
        }
    }
    p.end();

    addNoiseAndTint(page);
    if (!page.convertToFormat(QImage::Format_RGB888).save(out, "PPM")) {
        std::fprintf(stderr, "pelorix-page: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
