#include "delivery/CMapiMail.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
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

    QProcess process;
    process.setProgram(program_);
    process.setArguments(handOffArguments(attachments()));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());

    // Wait as a modal window would: the program keeps painting, but takes no
    // input until the mail client is done with the message.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted()) return false;
    if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void CMapiMail::FreeMessage() {
    message_.reset();
}

void CMapiMail::Logoff() {
    session_ = false;
}
