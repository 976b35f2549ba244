#pragma once

#include "resources/FunctionTable.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {
class PromptService;
}

// A press that the program drops, not queues, because it is busy: what it
// says about it. The user sees a desktop notification; a later instance that
// asked with --run gets the same words in its reply and prints them.
class DroppedPress {
  public:
    // Dropped while a function ran (running, when it is known).
    static DroppedPress whileRunning(resources::Function function,
                                     std::optional<resources::Function> running);
    // Dropped while a settings window was open.
    static DroppedPress whileSettingsOpen(resources::Function function);
    // Dropped while the document of many pages of another function was open.
    static DroppedPress whileDocumentOpen(resources::Function function,
                                          resources::Function document);

    QString summary() const;  // names the function that was not run
    QString reason() const { return reason_; }
    QString text() const;  // summary and reason in one line

    // The desktop notification (platform/Notifications.h).
    void notify(platform::PromptService& prompts) const;
    // The reply line to a request that was dropped: "DROPPED" and the text,
    // percent-encoded (platform/InstanceClient.h decodes it).
    QByteArray reply() const;

  private:
    DroppedPress(resources::Function function, QString reason);

    resources::Function function_;
    QString reason_;
};
