// Paints every skin bitmap of the program into a folder, one PNG per ID.
#include "resources/BitmapTable.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen OUTPUT_DIR\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) return 1;
    for (const auto& b : resources::kBitmapSizes) {
        QImage image(b.width, b.height, QImage::Format_RGB32);
        image.fill(b.id == resources::bmp::FunctionMask ? Qt::black : QColor(200, 210, 220));
        if (b.id != resources::bmp::FunctionMask) {
            QPainter p(&image);
            p.drawText(image.rect(), Qt::AlignCenter, QString::number(b.id));
        }
        if (!image.save(out.filePath(QStringLiteral("%1.png").arg(b.id)))) return 1;
    }
    return 0;
}
