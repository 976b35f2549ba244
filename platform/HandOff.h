#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// How an outside program took a job handed to it.
struct HandOffOutcome {
    bool accepted = false;
    // The program's exit code when it ended before accepting (-1: it crashed
    // or could not run).
    int exitCode = 0;
};

// A hand-off is accepted when the program exits 0 or is still running after
// this long: a launcher that runs the client in the foreground has by then
// passed the job on, and what the client does later is its own affair.
inline constexpr int kHandOffSettleMs = 5000;

// Starts program with arguments (never through a shell) and returns at once,
// so the caller's window stays free. False when it cannot be started at all.
// Otherwise outcome is called once, later, on this thread: accepted, or failed
// with the exit code the program ended with before it accepted.
bool handOff(const QString& program, const QStringList& arguments,
             std::function<void(const HandOffOutcome&)> outcome,
             const QString& workingDirectory = {}, int settleMs = kHandOffSettleMs);

}  // namespace platform
