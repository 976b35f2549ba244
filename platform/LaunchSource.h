#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// What the button monitor tells a process it starts: the device description
// of the scanner and the event name of the button, as raw bytes from
// HOTKEY_LAUNCH_DEVICE and HOTKEY_LAUNCH_EVENT. A process started by hand
// has neither; one that lacks either one is taken as started by hand too.
struct LaunchInformation {
    QByteArray deviceDescription;
    QByteArray eventName;
};
std::optional<LaunchInformation> launchInformation();

// Launch texts go through a 128-byte buffer, as UTF-8.
enum class LaunchTextResult {
    Ok,
    Failed,    // longer than 128 bytes: nothing was converted, the text is empty
    Replaced,  // not valid UTF-8: the bad bytes became U+FFFD
};
struct LaunchText {
    QString text;
    LaunchTextResult result = LaunchTextResult::Ok;
};
inline constexpr int kLaunchTextBytes = 128;
LaunchText convertLaunchText(const QByteArray& bytes);

}  // namespace platform
