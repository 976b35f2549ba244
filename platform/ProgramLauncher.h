#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Starts an outside program, detached, with an argument list: file names
// reach it as single arguments and are never read by a shell. A program
// without a slash is looked up on PATH. False when it cannot be started.
bool startProgram(const QString& program, const QStringList& arguments,
                  const QString& workingDirectory = {});

// Asks the desktop to open a file or folder with the user's own choice of
// application (xdg-open) and returns at once. failed runs, later, when
// xdg-open cannot be started or ends with an error before it hands the path
// on (3: no application for this type, 4: the action failed).
void openWithDesktop(const QString& path, std::function<void()> failed);

}  // namespace platform
