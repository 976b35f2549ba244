/*
 * Returns the first visible top-level widget whose object name or title equals the name exactly,
 * in Qt's top-level widget order.
 */
#include "platform/WindowFinder.h"

#include <QApplication>
#include <QWidget>

namespace platform {

QWidget* findTopLevelWindow(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isWindow() && w->isVisible() &&
            (w->objectName() == name || w->windowTitle() == name))
            return w;
    return nullptr;
}

}  // namespace platform
