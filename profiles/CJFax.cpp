#include "profiles/CJFax.h"

#include "platform/ErrorText.h"
#include "platform/Folders.h"
#include "platform/HandOff.h"
#include "platform/Prompt.h"
#include "profiles/OutputNaming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <exception>

namespace {

QString kCannotCreate() {
    return QCoreApplication::translate(
        "CJFax", "You do not have permission to open the file. Check its permissions.");
}
QString kWriteRaised() {
    return QCoreApplication::translate("CJFax", "The file could not be saved.");
}
QString kPictureFailed() {
    return QCoreApplication::translate("CJFax", "Saving the file failed");
}
QString kSendFailed() {
    return QCoreApplication::translate("CJFax", "The fax could not be sent.");
}

ProfileInfo faxInfo() {
    ProfileInfo info = profileInfoFor(resources::Function::Fax, resources::bmp::FaxBackground,
                                      QStringLiteral("Fax"), profiles::ScanProfile::Fax);
    info.defaults = ProfileDefaults{0, 0, 0, 0, 50};
    // The lists show the fixed fax settings; there is no quality field.
    info.layout.compression = false;
    info.layout.scanModes = {QCoreApplication::translate("ProfileControls", "Black and white")};
    info.layout.resolutions = {QStringLiteral("200 dpi")};
    info.layout.fileTypes = {QStringLiteral("Bmp")};
    info.saveOrder = {QStringLiteral("Scanmode"),     QStringLiteral("Papersize"),
                      QStringLiteral("Imagequality"), QStringLiteral("TwainUI"),
                      QStringLiteral("Filename"),     QStringLiteral("Filetype"),
                      QStringLiteral("Filepath"),     QStringLiteral("Document")};
    info.captions = {profiles::titleOf(
        QT_TRANSLATE_NOOP("PageCaptions", "Fax: send the scanned image as a fax"))};
    info.documentBox = QPoint(11, 259);
    info.documentCaption =
        QT_TRANSLATE_NOOP("PageCaptions", "Collect the pages of a document (faxed as one PDF)");
    return info;
}

void tell(platform::PromptService& prompts, const QString& text, QWidget* owner) {
    prompts.showMessage(text, platform::PromptIcon::Exclamation, platform::PromptButtons::Ok,
                        owner);
}

}  // namespace

CJFax::CJFax(const profiles::PageServices& services, QWidget* parent)
    : CProfilePage(faxInfo(), services, parent) {
    OnInitDialog();
}

CJFax::~CJFax() = default;

CJFax::Places CJFax::places(const QString& dataFolder) {
    QString base = dataFolder;
    if (!base.endsWith(u'/')) base += u'/';
    Places p;
    p.programFolder = base + QStringLiteral("twain_32/Q9X3/");
    p.program = p.programFolder + QStringLiteral("SendFax");
    p.pictureFolder = p.programFolder + QStringLiteral("fax");
    p.picture = p.pictureFolder + QStringLiteral("/fax.bmp");
    p.document = p.pictureFolder + QStringLiteral("/fax.pdf");
    return p;
}

QString CJFax::ownFaxProgram() {
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/hotkey-sendfax");
    return QFileInfo(path).isExecutable() ? path : QString();
}

CJFax::Places CJFax::places() {
    return places(platform::folders::data());
}

// The page as held, in its own depth: the scan is black and white, so a
// 1-bit bitmap.
CJFax::Write CJFax::writeBmp(const QString& path) {
    try {
        const std::int16_t r = lead_.save(QFile::encodeName(path).toStdString(),
                                          acquisition::format::kBmp, lead_.bitsPerPixel(), -2, 0);
        return r == acquisition::kLeadOk ? Write::Ok : Write::Failed;
    } catch (const std::exception&) {
        // Out of memory while preparing the rows: nothing sensible is on disk.
        return Write::Raised;
    }
}

void CJFax::OnScan() {
    SaveSettings();
    if (collectsDocument()) {
        scanDocumentPage();
        return;
    }
    setScanButtonEnabled(false);
    const QString outputName = nextOutputName();
    if (outputName.isEmpty()) return;
    if (!profiles::TestOutputFile(prompts(), outputName, this, kCannotCreate())) {
        setScanButtonEnabled(true);
        return;
    }
    // The fax variant of the scan: 200 dpi black and white whatever the
    // lists hold, and no temporary scan file. Nothing of ours is at the
    // output name until it is published: a failure leaves that name alone.
    profiles::OutputCommit output = outputCommit(outputName);
    if (!output.open(this) || !profiles::AcquireImage(*this)) {
        setScanButtonEnabled(true);
        return;
    }
    // Named as published: another file may have taken the planned name.
    QString saved = outputName;
    switch (writeBmp(output.path())) {
        case Write::Ok:
            saved = output.publish(this);
            break;
        case Write::Failed:
            output.reportWriteFailure(
                {false, platform::userText(lead_.lastProblem()), profiles::pageBytes(lead_)}, this);
            break;
        case Write::Raised:
            tell(prompts(), kWriteRaised(), this);
            return;
    }

    const Places fixed = places();
    // The whole path: the fax program may be the one installed with this
    // program, and its picture still goes to the fixed place.
    if (!QFileInfo::exists(fixed.pictureFolder)) QDir().mkpath(fixed.pictureFolder);
    if (QFileInfo::exists(fixed.picture)) QFile::remove(fixed.picture);
    // An earlier document is not sent with this page.
    QFile::remove(fixed.document);
    switch (writeBmp(fixed.picture)) {
        case Write::Ok:
            break;
        case Write::Failed:
            tell(prompts(), kPictureFailed(), this);
            break;
        case Write::Raised:
            tell(prompts(), kWriteRaised(), this);
            return;
    }
    startFaxProgram(saved);
    setScanButtonEnabled(true);
}

// The pages of a document go to the fax program as one PDF at the fixed
// place, in place of the single page's picture.
void CJFax::deliverDocument(const QString& outputName) {
    const Places fixed = places();
    QDir().mkpath(fixed.pictureFolder);
    QFile::remove(fixed.picture);
    QFile::remove(fixed.document);
    if (!QFile::copy(outputName, fixed.document)) {
        tell(prompts(), kPictureFailed(), this);
        return;
    }
    startFaxProgram(outputName);
}

void CJFax::startFaxProgram(const QString& saved) {
    const Places fixed = places();
    // The user's own program wins over the one installed with this program.
    const QString program = QFileInfo::exists(fixed.program) ? fixed.program : ownFaxProgram();
    if (program.isEmpty()) {
        tell(prompts(),
             tr("The scan is saved as %1, but it cannot be faxed: no fax sending program is "
                "installed at %2.")
                 .arg(QFileInfo(saved).fileName(), fixed.program),
             this);
        return;
    }
    QPointer<QWidget> owner(this);
    const QString file = QFileInfo(saved).absoluteFilePath();
    auto outcome = [owner, file, &prompts = prompts()](const platform::HandOffOutcome& o) {
        if (o.accepted)
            announceFile(prompts, tr("Scan sent to the fax program"), file);
        else
            tellLater(prompts, owner, kSendFailed());
    };
    if (!platform::handOff(program, {}, outcome)) tell(prompts(), kSendFailed(), this);
}
