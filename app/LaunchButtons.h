#pragma once

// What the launcher and the program agree on, as plain data: the device
// description of the supported scanner and the event names of its buttons
// 1..4 (what the button monitor passes), the function names --run and the
// RUN request take, and how long a later process waits for the replies of
// the running one.

#include <array>
#include <chrono>
#include <cstddef>
#include <string_view>

namespace launch {

inline constexpr std::string_view kSupportedDevice = "Pelorix Q9X3";
inline constexpr std::array<std::string_view, 4> kButtonEvents{
    "{0006E0ED-4E5D-4AAE-9121-3AD3FF19092A}",
    "{0006E0EE-4E5D-4AAE-9121-3AD3FF19092A}",
    "{0006E0EF-4E5D-4AAE-9121-3AD3FF19092A}",
    "{0006E0F0-4E5D-4AAE-9121-3AD3FF19092A}",
};

// In the order of resources::Function.
inline constexpr std::array<std::string_view, 8> kFunctionNames{
    "file", "app1", "app2", "fax", "email", "copy", "ocr", "settings"};

inline constexpr std::chrono::milliseconds kReplyTimeout{3000};

// The index in kFunctionNames of this function name; -1 for none.
constexpr int functionIndex(std::string_view name) {
    for (std::size_t i = 0; i < kFunctionNames.size(); ++i)
        if (kFunctionNames[i] == name) return static_cast<int>(i);
    return -1;
}

// The button (1..4) whose event name this is, in any case; 0 for none.
constexpr int buttonOf(std::string_view event) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (std::size_t b = 0; b < kButtonEvents.size(); ++b) {
        const std::string_view name = kButtonEvents[b];
        bool same = name.size() == event.size();
        for (std::size_t i = 0; same && i < name.size(); ++i)
            same = lower(name[i]) == lower(event[i]);
        if (same) return static_cast<int>(b) + 1;
    }
    return 0;
}

}  // namespace launch
