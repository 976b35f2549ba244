#include "platform/WindowFinder.h"

#include <QApplication>
#include <QWidget>

namespace platform {

QWidget* findTopLevelWindow(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isWindow() && w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
}

}  // namespace platform
