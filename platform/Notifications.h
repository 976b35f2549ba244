#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace platform {

class PromptService;

// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). A notification about a
// file offers "Open" (the desktop's own application) and "Show in folder"
// (the file manager's org.freedesktop.FileManager1.ShowItems, else the
// folder opened with the desktop). Without a session bus or a notification
// service nothing is shown and nothing fails. "Notifications"=dword:0 in the
// "Setting" section turns them off.
class Notifications : public QObject {
    Q_OBJECT
  public:
    static Notifications& instance();

    // Whether the settings allow notifications now (read at every call);
    // prompts tells about a settings file that cannot be used.
    static bool enabled(PromptService& prompts);

    // A notification with summary and body; with a file, its two actions.
    void notify(PromptService& prompts, const QString& summary, const QString& body,
                const QString& file = {});

    // The file manager's "show this file" request, else the folder opened.
    static void showInFolder(const QString& file);

  private slots:
    void onAction(uint id, const QString& action);
    void onClosed(uint id, uint reason);

  private:
    Notifications();

    QHash<uint, QString> files_;  // notification id -> its file
    bool connected_ = false;
};

}  // namespace platform
