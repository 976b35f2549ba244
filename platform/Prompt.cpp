/*
 * Answers prompts with nobody there. Each message goes to the log as a warning with its caption,
 * and the answer is the declining one for the button set.
 */
#include "platform/Prompt.h"

#include <QtDebug>

namespace platform {

PromptAnswer LogPromptService::message(QWidget*, const QString& text, const QString& caption,
                                       PromptIcon, PromptButtons buttons) {
    qWarning("%s: %s", qPrintable(caption), qPrintable(text));
    if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
    // For example, OkCancel gives Cancel, YesNo gives No, and YesNoCancel gives Cancel.
    return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
}

// Folder and file choices always come back as cancelled.
std::optional<QString> LogPromptService::browseFolder(QWidget*, const QString&, const QString&) {
    return std::nullopt;
}

std::optional<QString> LogPromptService::openFile(QWidget*, const QString&, const QString&,
                                                  const QString&) {
    return std::nullopt;
}

}  // namespace platform
