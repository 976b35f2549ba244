/*
 * Both variables must be present, though either may be set to an empty value.
 */
#include "platform/LaunchVariables.h"

#include <cstdlib>

namespace platform {

std::optional<LaunchVariables> launchVariables() {
    const char* device = std::getenv("HOTKEY_LAUNCH_DEVICE");
    const char* event = std::getenv("HOTKEY_LAUNCH_EVENT");
    if (!device || !event) return std::nullopt;
    return LaunchVariables{device, event};
}

}  // namespace platform
