#include "platform/ProgramLauncher.h"

#include <QProcess>

namespace platform {

bool startProgram(const QString& program, const QStringList& arguments,
                  const QString& workingDirectory) {
    if (program.isEmpty()) return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
    // The child must not hold the caller's terminal input.
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

bool openWithDesktop(const QString& path) {
    return startProgram(QStringLiteral("xdg-open"), {path});
}

}  // namespace platform
