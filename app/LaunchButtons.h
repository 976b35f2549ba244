#pragma once

// What the button monitor passes to the program: the device description of
// the supported scanner and the event names of its buttons 1..4. Plain data,
// shared by the launcher and the program.

#include <array>
#include <string_view>

namespace launch {

inline constexpr std::string_view kSupportedDevice = "Pelorix Q9X3";
inline constexpr std::array<std::string_view, 4> kButtonEvents{
    "{0006E0ED-4E5D-4AAE-9121-3AD3FF19092A}",
    "{0006E0EE-4E5D-4AAE-9121-3AD3FF19092A}",
    "{0006E0EF-4E5D-4AAE-9121-3AD3FF19092A}",
    "{0006E0F0-4E5D-4AAE-9121-3AD3FF19092A}",
};

}  // namespace launch
