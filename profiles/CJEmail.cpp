#include "profiles/CJEmail.h"

#include <QStandardPaths>
#include "delivery/CMapiMail.h"
#include "platform/AppPaths.h"
#include "platform/Prompt.h"

namespace {

// The mail client is whatever the desktop hands messages to, so the message
// asks for one in general words.
const QString kNoMailProgram = QStringLiteral("请安装邮件客户端软件");

ProfileInfo emailInfo() {
    ProfileInfo info;
    info.className = QStringLiteral("CJEmail");
    info.section = QStringLiteral("Email");
    info.templateId = 175;
    info.background = 216;
    info.ownName = QStringLiteral("Email");
    info.profile = profiles::ScanProfile::Email;
    info.saveOrder = {QStringLiteral("Scanmode"),     QStringLiteral("Papersize"),
                      QStringLiteral("Imagequality"), QStringLiteral("TwainUI"),
                      QStringLiteral("Filename"),     QStringLiteral("Filetype"),
                      QStringLiteral("Filepath"),     QStringLiteral("LevelNum")};
    return info;
}

}  // namespace

CJEmail::CJEmail(QWidget* parent) : CProfilePage(emailInfo(), parent) {
    OnInitDialog();
}

CJEmail::~CJEmail() = default;

bool CJEmail::mailProgramAvailable() {
    return platform::AppPaths::isRegistered(QStringLiteral("OUTLOOK.exe")) ||
           !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
}

void CJEmail::OnScan() {
    if (!mailProgramAvailable()) {
        platform::showMessage(kNoMailProgram, platform::PromptIcon::Exclamation,
                              platform::PromptButtons::Ok, this);
        return;
    }
    runFileScan();
}

// The file stays whatever the mail client does with the message; no mail
// failure is shown.
void CJEmail::deliver(const QString& outputName) {
    CMapiMail mail;
    mail.CreateMessage();
    mail.Logon();
    mail.AttachFiles({outputName});
    mail.Send();
    mail.FreeMessage();
    mail.Logoff();
}
