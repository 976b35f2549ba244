#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace platform {

enum class PromptIcon { None, Information, Exclamation, Stop, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// Every message box, folder browser and file dialog of the program goes
// through here, so tests can answer them instead of a person.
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

    // The service in use: the one installed, else one that logs each
    // message and answers it as nobody agreeing (a process without windows).
    static PromptService& instance();
    // Installs a service (not owned); nullptr restores the logging one. The
    // program installs the real dialogs (platform/QtPrompt.h) in main.
    static void setInstance(PromptService* service);
};

// The application's caption for message boxes.
inline const QString kAppName = QStringLiteral("HotKey_Q9X3");

// Shorthands for the common case: an application message box with OK.
PromptAnswer showMessage(const QString& text, PromptIcon icon = PromptIcon::Exclamation,
                         PromptButtons buttons = PromptButtons::Ok, QWidget* parent = nullptr,
                         const QString& caption = kAppName);

}  // namespace platform
