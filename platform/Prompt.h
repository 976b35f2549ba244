#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace platform {

enum class PromptIcon { None, Information, Exclamation, Stop, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// The application's caption for message boxes.
inline const QString kAppName = QStringLiteral("HotKey_Q9X3");

// Every message box, folder browser and file dialog of the program goes
// through here, so tests can answer them instead of a person. The program
// builds its service in main (platform/QtPrompt.h) and hands it down to what
// asks; a process without windows uses a LogPromptService.
class PromptService {
  public:
    virtual ~PromptService() = default;

    virtual PromptAnswer message(QWidget* parent, const QString& text, const QString& caption,
                                 PromptIcon icon, PromptButtons buttons) = 0;
    // Empty when the user cancels.
    virtual std::optional<QString> browseFolder(QWidget* parent, const QString& title,
                                                const QString& startFolder) = 0;
    virtual std::optional<QString> openFile(QWidget* parent, const QString& title,
                                            const QString& startFolder,
                                            const QString& nameFilter) = 0;

    // The common case: an application message box with OK.
    PromptAnswer showMessage(const QString& text, PromptIcon icon = PromptIcon::Exclamation,
                             PromptButtons buttons = PromptButtons::Ok, QWidget* parent = nullptr,
                             const QString& caption = kAppName) {
        return message(parent, text, caption, icon, buttons);
    }
};

// Nobody is there to answer: each message goes to the log, and whatever it
// asks is declined (OK alone is acknowledged; no folder or file is chosen).
class LogPromptService final : public PromptService {
  public:
    PromptAnswer message(QWidget* parent, const QString& text, const QString& caption,
                         PromptIcon icon, PromptButtons buttons) override;
    std::optional<QString> browseFolder(QWidget* parent, const QString& title,
                                        const QString& startFolder) override;
    std::optional<QString> openFile(QWidget* parent, const QString& title,
                                    const QString& startFolder, const QString& nameFilter) override;
};

}  // namespace platform
