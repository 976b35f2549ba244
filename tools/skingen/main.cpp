// Paints every skin bitmap of the program into a folder, one PNG per ID and
// one twice as dense, <id>.png and <id>@2x.png:
//   skingen OUTPUT_DIR
// or the desktop icons (scalable and the usual sizes) into a folder:
//   skingen --icons OUTPUT_DIR
// The output depends only on this program and the Debian CJK fonts.
#include "Skins.h"
#include "Style.h"

#include "resources/BitmapTable.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--icons") == 0)
        return skin::writeDesktopIcons(QString::fromLocal8Bit(argv[2]),
                                       QStringLiteral("net.pelorix.HotKey_Q9X3"))
                   ? 0
                   : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen OUTPUT_DIR | skingen --icons OUTPUT_DIR\n");
        return 2;
    }
    if (!skin::loadFonts()) {
        std::fprintf(stderr, "skingen: the Noto Sans CJK fonts (fonts-noto-cjk) are missing\n");
        return 1;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) return 1;

    skin::SkinSet set;
    skin::addPanelSkins(set);
    skin::addHubSkins(set);
    skin::addPageSkins(set);

    // Each bitmap twice: <id>.png, and <id>@2x.png with four times the pixels
    // for screens of twice the density.
    int failures = 0;
    for (const int scale : {1, 2}) {
        skin::setScale(scale);
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        for (const auto& b : resources::kBitmapSizes) {
            const auto it = set.find(b.id);
            if (it == set.end()) {
                if (scale == 1) std::fprintf(stderr, "skingen: no painter for bitmap %d\n", b.id);
                ++failures;
                continue;
            }
            const QImage image = it->second();
            if (image.size() != QSize(b.width, b.height) * scale) {
                std::fprintf(stderr, "skingen: bitmap %d%s painted %dx%d, wants %dx%d\n", b.id,
                             qPrintable(suffix), image.width(), image.height(), b.width * scale,
                             b.height * scale);
                ++failures;
                continue;
            }
            const QString file = out.filePath(QStringLiteral("%1%2.png").arg(b.id).arg(suffix));
            QImageWriter writer(file, "png");
            if (!writer.write(image.hasAlphaChannel()
                                  ? image
                                  : image.convertToFormat(QImage::Format_RGB32))) {
                std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(file));
                ++failures;
            }
        }
    }
    for (const auto& b : resources::kBitmapSizes) set.erase(b.id);
    for (const auto& [id, painter] : set) {
        std::fprintf(stderr, "skingen: bitmap %d is not in the table\n", id);
        ++failures;
    }
    return failures ? 1 : 0;
}
