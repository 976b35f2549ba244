#pragma once

#include <QString>

class QWidget;

namespace platform {

// The open top-level window of this process with exactly this title, or
// null. Only shown windows count: a closed dialog whose object lives on is
// not a window any more.
QWidget* findTopLevelWindow(const QString& title);
inline bool topLevelWindowExists(const QString& title) {
    return findTopLevelWindow(title);
}

}  // namespace platform
