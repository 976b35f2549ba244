#include "resources/Bitmaps.h"

#include "resources/SkinPng.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <mutex>

static void initBitmapResources() {
    // The compiled-in resources of a static library are registered on demand.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(bitmaps); });
}

namespace resources {

static QString pathFor(int id, int scale = 1) {
    return scale == 1 ? QStringLiteral(":/bitmaps/%1.png").arg(id)
                      : QStringLiteral(":/bitmaps/%1@%2x.png").arg(id).arg(scale);
}

QImage bitmapImage(int id) {
    initBitmapResources();
    const QString path = pathFor(id);
    if (!QFile::exists(path)) return {};
    QImage image = readSkinPng(path);
    return image.isNull() ? QImage(path) : image;
}

int bitmapScale() {
    // Any screen denser than 1 gets the pictures painted at twice the size,
    // drawn at the same size in points: sharper there, barely softer on a
    // plain screen beside it.
    return qGuiApp && qGuiApp->devicePixelRatio() > 1.0 ? 2 : 1;
}

QPixmap bitmap(int id) {
    if (const int scale = bitmapScale(); scale > 1) {
        initBitmapResources();
        const QString dense = pathFor(id, scale);
        if (QFile::exists(dense)) {
            QImage image = readSkinPng(dense);
            if (image.isNull()) image = QImage(dense);
            image.setDevicePixelRatio(scale);
            return QPixmap::fromImage(image);
        }
    }
    const QImage image = bitmapImage(id);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

}  // namespace resources
