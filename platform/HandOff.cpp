/*
 * Starts an outside program without waiting for it and reports once whether it took the job. The
 * first of two events decides: the program finishing, or a settle timer firing while it still
 * runs. A shared flag lets that first event call outcome and silences the later one.
 */
#include "platform/HandOff.h"

#include <QProcess>
#include <QTimer>

#include <memory>

namespace platform {

bool handOff(const QString& program, const QStringList& arguments,
             std::function<void(const HandOffOutcome&)> outcome, const QString& workingDirectory,
             int settleMs) {
    if (program.isEmpty()) return false;
    // Never parented and never deleted while the program runs: deleting a
    // running QProcess kills it, and the user's client must outlive the panel.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    if (!workingDirectory.isEmpty()) process->setWorkingDirectory(workingDirectory);
    // Input reads from the null device and output goes to it, while error output is forwarded to
    // this process's own stderr.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    // If the program cannot start, it is deleted here and outcome is never called.
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }

    // Both lambdas hold copies of decide, so the flag lives in shared storage they all see.
    auto decided = std::make_shared<bool>(false);
    auto decide = [decided, outcome](const HandOffOutcome& o) {
        if (*decided) return;
        *decided = true;
        if (outcome) outcome(o);
    };
    // Parented to the process, so the timer goes when the process is deleted.
    auto* settle = new QTimer(process);
    settle->setSingleShot(true);
    QObject::connect(settle, &QTimer::timeout, process, [decide] { decide({true, 0}); });
    QObject::connect(process, &QProcess::finished, process,
                     [process, decide](int code, QProcess::ExitStatus status) {
                         const bool ok = status == QProcess::NormalExit && code == 0;
                         // A crash reports -1, and a normal exit reports its code. After the timer
                         // has decided, this call is ignored, but the process is still deleted.
                         decide({ok, status == QProcess::NormalExit ? code : -1});
                         process->deleteLater();
                     });
    settle->start(settleMs);
    return true;
}

}  // namespace platform
