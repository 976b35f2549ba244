#include "platform/ProgramLauncher.h"

#include "platform/HandOff.h"

#include <QProcess>
#include <QTimer>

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

void openWithDesktop(const QString& path, std::function<void()> failed) {
    auto outcome = [failed](const HandOffOutcome& o) {
        if (!o.accepted && failed) failed();
    };
    if (!handOff(QStringLiteral("xdg-open"), {path}, outcome) && failed)
        QTimer::singleShot(0, [failed] { failed(); });
}

}  // namespace platform
