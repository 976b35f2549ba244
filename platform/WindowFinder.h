#pragma once

#include <QString>

class QWidget;

namespace platform {

// The open top-level window of this process whose class word (object name)
// or title is exactly this name, or null. Only shown windows count: a closed
// dialog whose object lives on is not a window any more.
QWidget* findTopLevelWindow(const QString& name);
inline bool topLevelWindowExists(const QString& name) {
    return findTopLevelWindow(name);
}

}  // namespace platform
