#pragma once

// What the button monitor tells a process it starts, as raw bytes, free of
// Qt for the launcher (app/Launcher.cpp); platform/LaunchSource.h reads the
// same for the program.

#include <optional>
#include <string>

namespace platform {

struct LaunchVariables {
    std::string device;  // HOTKEY_LAUNCH_DEVICE: the scanner's device description
    std::string event;   // HOTKEY_LAUNCH_EVENT: the button's event name
};
// Nothing when either is missing: the process was started by hand.
std::optional<LaunchVariables> launchVariables();

}  // namespace platform
