#pragma once

// The file behind platform/Trace.h, free of Qt so that the launcher
// (app/Launcher.cpp) traces in the same way: one line per step,
// "<pid> <text>", appended to HOTKEY_TRACE_FILE in test builds only.

#include <string>
#include <string_view>

namespace platform::trace_file {

// HOTKEY_TRACE_FILE in builds with the test hooks; empty otherwise, and when
// the variable is not set.
std::string path();
// Appends "<pid> <line>\n" to path() when there is one.
void append(std::string_view line);
// The same to file, a path() read before; nothing when it is empty.
void appendTo(const std::string& file, std::string_view line);

}  // namespace platform::trace_file
