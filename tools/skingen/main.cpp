// Paints every skin bitmap of the program into a folder, one PNG per ID:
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

    int failures = 0;
    for (const auto& b : resources::kBitmapSizes) {
        const auto it = set.find(b.id);
        if (it == set.end()) {
            std::fprintf(stderr, "skingen: no painter for bitmap %d\n", b.id);
            ++failures;
            continue;
        }
        const QImage image = it->second();
        if (image.size() != QSize(b.width, b.height)) {
            std::fprintf(stderr, "skingen: bitmap %d painted %dx%d, wants %dx%d\n", b.id,
                         image.width(), image.height(), b.width, b.height);
            ++failures;
            continue;
        }
        QImageWriter writer(out.filePath(QStringLiteral("%1.png").arg(b.id)), "png");
        if (!writer.write(image.hasAlphaChannel() ? image
                                                  : image.convertToFormat(QImage::Format_RGB32))) {
            std::fprintf(stderr, "skingen: cannot write bitmap %d\n", b.id);
            ++failures;
        }
        set.erase(it);
    }
    for (const auto& [id, painter] : set) {
        std::fprintf(stderr, "skingen: bitmap %d is not in the table\n", id);
        ++failures;
    }
    return failures ? 1 : 0;
}
