#pragma once

#include <QString>

namespace platform {

class PromptService;

// For tests and scripts that drive the real program, in builds made with
// HOTKEY_TEST_HOOKS only: when HOTKEY_TRACE_FILE names a file, the program
// appends one line per notable step to it (requests from other instances,
// dispatched buttons, every message), and answers every prompt itself (OK /
// Yes, dialogs cancelled) instead of waiting for a person. Without the
// variable, and in every other build, nothing changes.
bool traceEnabled();
void trace(const QString& line);
// The prompt service that traces and answers every prompt, when tracing is
// on; nullptr otherwise. main chooses it over the real dialogs.
PromptService* tracePromptIfEnabled();

}  // namespace platform
