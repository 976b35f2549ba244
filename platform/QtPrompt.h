#pragma once

#include "platform/Prompt.h"

namespace platform {

// The real message boxes and file dialogs (Qt Widgets), apart from the
// prompt service itself so that programs without windows need no GUI library.
class QtPromptService final : public PromptService {
  public:
    PromptAnswer message(QWidget* parent, const QString& text, const QString& caption,
                         PromptIcon icon, PromptButtons buttons) override;
    std::optional<QString> browseFolder(QWidget* parent, const QString& title,
                                        const QString& startFolder) override;
    std::optional<QString> openFile(QWidget* parent, const QString& title,
                                    const QString& startFolder, const QString& nameFilter) override;
};

}  // namespace platform
