#pragma once

#include <QString>

namespace platform {

// For tests and scripts that drive the real program, in builds made with
// HOTKEY_TEST_HOOKS only: when HOTKEY_TRACE_FILE names a file, the program
// appends one line per notable step to it (requests from other instances,
// dispatched buttons, every message), and answers every prompt itself (OK /
// Yes, dialogs cancelled) instead of waiting for a person. Without the
// variable, and in every other build, nothing changes.
bool traceEnabled();
void trace(const QString& line);
// Installs the recording prompt service when tracing is on.
void installTracePromptIfEnabled();

}  // namespace platform
