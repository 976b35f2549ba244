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

// xdg-open asks xdg-mime several times before it gives up, which on a busy
// machine takes longer than a mail client's settle time: its failure would go
// unsaid. Only a failure shows here, so waiting longer costs nothing.
constexpr int kOpenerSettleMs = 30000;

void openWithDesktop(const QString& path, std::function<void()> failed) {
    auto outcome = [failed](const HandOffOutcome& o) {
        if (!o.accepted && failed) failed();
    };
    if (!handOff(QStringLiteral("xdg-open"), {path}, outcome, {}, kOpenerSettleMs) && failed)
        QTimer::singleShot(0, [failed] { failed(); });
}

}  // namespace platform
