#include "resources/Bitmaps.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <mutex>

static void initBitmapResources() {
    // The compiled-in resources of a static library are registered on demand.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(bitmaps); });
}

namespace resources {

static QString pathFor(int id) {
    return QStringLiteral(":/bitmaps/%1.png").arg(id);
}

QImage bitmapImage(int id) {
    initBitmapResources();
    const QString path = pathFor(id);
    if (!QFile::exists(path)) return {};
    return QImage(path);
}

QPixmap bitmap(int id) {
    const QImage image = bitmapImage(id);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

}  // namespace resources
