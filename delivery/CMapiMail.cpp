#include "delivery/CMapiMail.h"

#include <QFileInfo>
#include <QStandardPaths>

CMapiMail::CMapiMail(const QString& program)
    : program_(program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-email"))
                                 : program) {}

CMapiMail::~CMapiMail() = default;

bool CMapiMail::CreateMessage() {
    message_ = Message{};
    session_ = false;
    return true;
}

bool CMapiMail::Logon() {
    session_ = !program_.isEmpty() && QFileInfo(program_).isExecutable();
    return session_;
}

bool CMapiMail::AttachFiles(const QStringList& paths) {
    if (!session_ || !message_) return false;
    for (const QString& path : paths)
        if (!path.contains(QLatin1Char('/'))) return false;
    if (paths.isEmpty()) return false;

    QList<Attachment> files;
    for (const QString& path : paths)
        files.append({path, path.mid(path.lastIndexOf(QLatin1Char('/')) + 1), 0xFFFFFFFF});
    message_->files = files;
    return true;
}

QStringList CMapiMail::handOffArguments(const QList<Attachment>& files) {
    // No subject or body options: both stay empty, and no recipient is named.
    QStringList args;
    for (const Attachment& file : files) args << QStringLiteral("--attach") << file.path;
    return args;
}

bool CMapiMail::Send() {
    if (!session_) return false;
    // Never waits for the client: with a client not yet running, xdg-email
    // runs it in the foreground until the user quits it.
    return platform::handOff(program_, handOffArguments(attachments()), outcome_);
}

void CMapiMail::FreeMessage() {
    message_.reset();
}

void CMapiMail::Logoff() {
    session_ = false;
}
