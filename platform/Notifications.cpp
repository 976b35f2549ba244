/*
 * Sends desktop notifications over the session D-Bus. For each notification about a file, it
 * remembers the file by notification id, so the service's ActionInvoked signal can open the file
 * or show it in its folder. An id enters files_ only when the asynchronous Notify call replies
 * without error, and it leaves when NotificationClosed arrives. The single instance is made on
 * first use and never deleted, and whether notifications are on is read from the settings at every
 * notify.
 */
#include "platform/Notifications.h"

#include "platform/CRegSettings.h"
#include "platform/ProgramLauncher.h"
#include "platform/Trace.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kActionOpen = QStringLiteral("open");
const QString kActionShow = QStringLiteral("show");

}  // namespace

Notifications& Notifications::instance() {
    static Notifications* one = new Notifications;
    return *one;
}

Notifications::Notifications() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus, connected_ stays false and notify only writes its trace.
    if (!bus.isConnected()) return;
    connected_ = true;
    bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                SLOT(onAction(uint, QString)));
    bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                SLOT(onClosed(uint, uint)));
}

bool Notifications::enabled(PromptService& prompts) {
    CRegSettings reg(prompts);
    reg.Open(HKEY_CURRENT_USER, QStringLiteral("Software"), QStringLiteral("Q9X3"),
             QStringLiteral("HotKey_Q9X3"), QStringLiteral("Setting"));
    // Both the starting value and the default passed are 1, and any nonzero value counts as on.
    std::uint32_t on = 1;
    reg.ReadDword(QStringLiteral("Notifications"), on, 1);
    return on != 0;
}

void Notifications::notify(PromptService& prompts, const QString& summary, const QString& body,
                           const QString& file) {
    if (!enabled(prompts)) return;
    // Traced even when no bus is connected.
    trace(QStringLiteral("notification: ") + summary + QStringLiteral(" | ") + body);
    if (!connected_) return;
    QStringList actions;
    // The list alternates action keys and their labels, as the Notify call expects.
    if (!file.isEmpty())
        actions << kActionOpen << tr("Open") << kActionShow << tr("Show in folder");
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // Notify's arguments in order: application name, replaces-id 0 for a new notification, icon
    // "scanner", summary, body, actions, no hints, and expire timeout -1 for the server's default.
    call << QCoreApplication::applicationName() << uint(0) << QStringLiteral("scanner") << summary
         << body << actions << QVariantMap() << int(-1);
    // Asynchronous: a missing service answers with an error, which is dropped.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, file](QDBusPendingCallWatcher* w) {
                QDBusPendingReply<uint> reply = *w;
                // The id the service returned is what ActionInvoked and NotificationClosed later
                // carry.
                if (!reply.isError() && !file.isEmpty()) files_.insert(reply.value(), file);
                w->deleteLater();
            });
}

void Notifications::onAction(uint id, const QString& action) {
    // Ids without a file, including those of other programs' notifications, find nothing here and
    // are ignored.
    const QString file = files_.value(id);
    if (file.isEmpty()) return;
    trace(QStringLiteral("notification action: ") + action);
    if (action == kActionOpen)
        openWithDesktop(file, {});
    else if (action == kActionShow)
        showInFolder(file);
}

// The close reason is not used: any close forgets the file.
void Notifications::onClosed(uint id, uint) {
    files_.remove(id);
}

void Notifications::showInFolder(const QString& file) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes file URIs and a startup id, which is left empty here.
    call << QStringList{QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString()}
         << QString();
    const QString folder = QFileInfo(file).absolutePath();
    // The watcher has no parent and deletes itself once the call has finished.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder](QDBusPendingCallWatcher* w) {
                         // No file manager on the bus: the desktop opens the folder.
                         if (w->isError()) openWithDesktop(folder, {});
                         w->deleteLater();
                     });
}

}  // namespace platform
