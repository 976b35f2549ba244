#include "platform/DesktopHandlers.h"

#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

QString defaultHandler(const QString& mimeType) {
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(30000) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0)
        return {};
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

}  // namespace

QString mailClient() {
    // xdg-email tries each program of $MAILER before anything else.
    const QString mailer = qEnvironmentVariable("MAILER").trimmed();
    if (!mailer.isEmpty()) return mailer;
    const QString entry = defaultHandler(QStringLiteral("x-scheme-handler/mailto"));
    if (entry.isEmpty()) return {};
    // A stale choice in mimeapps.list names an entry that is gone.
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
}

}  // namespace platform
