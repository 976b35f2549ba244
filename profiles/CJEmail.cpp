#include "profiles/CJEmail.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include "delivery/CMapiMail.h"
#include "platform/AppPaths.h"
#include "platform/DesktopHandlers.h"
#include "platform/Notifications.h"
#include "platform/Prompt.h"

namespace {

// The mail client is whatever the desktop hands messages to, so the message
// asks for one in general words.
QString kNoMailProgram() {
    return QCoreApplication::translate("CJEmail", "Please install a mail client");
}

ProfileInfo emailInfo() {
    ProfileInfo info = profileInfoFor(resources::Function::Email, resources::bmp::EmailBackground,
                                      QStringLiteral("Email"), profiles::ScanProfile::Email);
    // Pdf after the nine older types, so a stored index keeps its meaning.
    info.layout.fileTypes = profiles::nineFileTypes() << QStringLiteral("Pdf");
    info.saveOrder = {
        QStringLiteral("Scanmode"), QStringLiteral("Papersize"), QStringLiteral("Imagequality"),
        QStringLiteral("TwainUI"),  QStringLiteral("Filename"),  QStringLiteral("Filetype"),
        QStringLiteral("Filepath"), QStringLiteral("LevelNum"),  QStringLiteral("Document")};
    info.captions = {profiles::titleOf(
        QT_TRANSLATE_NOOP("PageCaptions", "Email: attach the scanned image to a new email"))};
    info.documentBox = QPoint(11, 259);
    info.documentCaption =
        QT_TRANSLATE_NOOP("PageCaptions", "Collect the pages of a document (Pdf, Tif)");
    return info;
}

}  // namespace

CJEmail::CJEmail(const profiles::PageServices& services, QWidget* parent)
    : CProfilePage(emailInfo(), services, parent) {
    OnInitDialog();
}

CJEmail::~CJEmail() = default;

// xdg-email is on every desktop, but without a mail client to hand the
// message to it only fails, after the scan was saved.
bool CJEmail::mailProgramAvailable() {
    if (platform::AppPaths::isRegistered(QStringLiteral("OUTLOOK.exe"))) return true;
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty() &&
           !platform::mailClient().isEmpty();
}

void CJEmail::OnScan() {
    if (!mailProgramAvailable()) {
        prompts().showMessage(kNoMailProgram(), platform::PromptIcon::Exclamation,
                              platform::PromptButtons::Ok, this);
        return;
    }
    if (collectsDocument()) {
        UpdateData(true);
        SaveSettings();
        scanDocumentPage();
        return;
    }
    runFileScan();
}

profiles::WriteOutcome CJEmail::writeOutput(const QString& outputName) {
    if (fileType() == QLatin1String("Pdf")) return writePdf(outputName);
    return CProfilePage::writeOutput(outputName);
}

// The file stays whatever the mail client does with the message. The panel
// does not wait for the client; how the hand-off went is a notification.
void CJEmail::deliver(const QString& outputName) {
    CMapiMail mail;
    const QString file = QFileInfo(outputName).absoluteFilePath();
    mail.setOutcome([file, &prompts = prompts()](const platform::HandOffOutcome& outcome) {
        if (outcome.accepted) {
            announceFile(prompts, tr("Scan sent to the email app"), file);
            return;
        }
        platform::Notifications::instance().notify(
            prompts, tr("Scan not passed to the email app"),
            tr("%1 is saved, but the email app could not be started (exit code %2). Attach the "
               "file to an email yourself.")
                .arg(QFileInfo(file).fileName())
                .arg(outcome.exitCode),
            file);
    });
    mail.CreateMessage();
    mail.Logon();
    mail.AttachFiles({outputName});
    mail.Send();
    mail.FreeMessage();
    mail.Logoff();
}
