/*
 * Reads the button monitor's launch variables into Qt byte arrays, and decodes a launch text as
 * UTF-8 within the 128-byte limit.
 */
#include "platform/LaunchSource.h"

#include "platform/LaunchVariables.h"

#include <QStringDecoder>

namespace platform {

std::optional<LaunchInformation> launchInformation() {
    const auto variables = launchVariables();
    if (!variables) return std::nullopt;
    return LaunchInformation{QByteArray::fromStdString(variables->device),
                             QByteArray::fromStdString(variables->event)};
}

LaunchText convertLaunchText(const QByteArray& bytes) {
    // Exactly 128 bytes still converts, and 129 fails.
    if (bytes.size() > kLaunchTextBytes) return {QString(), LaunchTextResult::Failed};
    // Stateless: an incomplete sequence at the end counts as bad bytes instead of waiting for more
    // input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    return {text, utf8.hasError() ? LaunchTextResult::Replaced : LaunchTextResult::Ok};
}

}  // namespace platform
