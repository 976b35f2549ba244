#include "platform/LaunchSource.h"

#include <QStringDecoder>

namespace platform {

std::optional<LaunchInformation> launchInformation() {
    if (!qEnvironmentVariableIsSet("HOTKEY_LAUNCH_DEVICE") ||
        !qEnvironmentVariableIsSet("HOTKEY_LAUNCH_EVENT"))
        return std::nullopt;
    return LaunchInformation{qgetenv("HOTKEY_LAUNCH_DEVICE"), qgetenv("HOTKEY_LAUNCH_EVENT")};
}

LaunchText convertLaunchText(const QByteArray& bytes) {
    if (bytes.size() > kLaunchTextBytes) return {QString(), LaunchTextResult::Failed};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    return {text, utf8.hasError() ? LaunchTextResult::Replaced : LaunchTextResult::Ok};
}

}  // namespace platform
