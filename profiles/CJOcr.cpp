#include "profiles/CJOcr.h"

#include "platform/AppPaths.h"
#include "platform/HandOff.h"
#include "platform/Prompt.h"
#include "profiles/OutputNaming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString kNoProgram() {
    return QCoreApplication::translate("CJOcr", "Please install an OCR program");
}
QString kCannotCreate() {
    return QCoreApplication::translate("CJOcr",
                                       "The file could not be opened. Check that it still exists.");
}

ProfileInfo ocrInfo() {
    ProfileInfo info = profileInfoFor(resources::Function::Ocr, resources::bmp::OcrBackground,
                                      QStringLiteral("Ocr"), profiles::ScanProfile::Ocr);
    // Grey, 300 dpi, "Tif".
    info.defaults = ProfileDefaults{1, 4, 0, 0, 50};
    info.layout.fileTypes = CJOcr::fileTypes();
    info.saveOrder = {
        QStringLiteral("Scanmode"), QStringLiteral("Imagequality"), QStringLiteral("Papersize"),
        QStringLiteral("TwainUI"),  QStringLiteral("Filename"),     QStringLiteral("Filetype"),
        QStringLiteral("Filepath"), QStringLiteral("LevelNum"),     QStringLiteral("Document")};
    info.captions = {profiles::titleOf(
        QT_TRANSLATE_NOOP("PageCaptions", "OCR: turn the scanned image into editable text"))};
    info.documentBox = QPoint(11, 259);
    info.documentCaption =
        QT_TRANSLATE_NOOP("PageCaptions", "Collect the pages of a document (Tif)");
    return info;
}

}  // namespace

CJOcr::CJOcr(const profiles::PageServices& services, QWidget* parent)
    : CProfilePage(ocrInfo(), services, parent) {
    OnInitDialog();
}

CJOcr::~CJOcr() = default;

QString CJOcr::noProgramMessage() {
    return kNoProgram() + u'\n' +
           tr("Install a recognition program, for example the package gimagereader-gtk.");
}

QStringList CJOcr::fileTypes() {
    return {QStringLiteral("Tif"), QStringLiteral("Bmp"), QStringLiteral("Jpg")};
}

QString CJOcr::recognitionProgram() {
    const QString found = platform::AppPaths::find(
        QStringLiteral("Winocr32.exe"),
        {QStringLiteral("gimagereader-qt6"), QStringLiteral("gimagereader-gtk"),
         QStringLiteral("gimagereader-qt5")});
    return found.isEmpty() ? ownRecognitionProgram() : found;
}

// Beside the program, or -- for the program in libexec/HotKey_Q9X3/, under
// the build tree as when installed -- beside its launcher; else on PATH.
QString CJOcr::ownRecognitionProgram() {
    const QString dir = QCoreApplication::applicationDirPath();
    QStringList candidates{dir + QStringLiteral("/hotkey-ocr")};
    if (dir.endsWith(QStringLiteral("/libexec/HotKey_Q9X3")))
        candidates << dir + QStringLiteral("/../../bin/hotkey-ocr")
                   << dir + QStringLiteral("/../../hotkey-ocr");
    for (const QString& path : candidates)
        if (QFileInfo(path).isExecutable()) return QDir::cleanPath(path);
    return QStandardPaths::findExecutable(QStringLiteral("hotkey-ocr"));
}

void CJOcr::OnScan() {
    SaveSettings();
    setScanButtonEnabled(false);
    const QString program = recognitionProgram();
    if (program.isEmpty()) {
        setScanButtonEnabled(true);
        prompts().showMessage(noProgramMessage(), platform::PromptIcon::Exclamation,
                              platform::PromptButtons::Ok, this);
        return;
    }
    if (collectsDocument()) {
        scanDocumentPage();
        return;
    }
    const QString outputName = nextOutputName();
    if (outputName.isEmpty() ||
        !profiles::TestOutputFile(prompts(), outputName, this, kCannotCreate()))
        return;
    // Nothing of ours is at the output name until it is published: a failure
    // leaves that name alone.
    profiles::OutputCommit output = outputCommit(outputName);
    if (!output.open(this) || !profiles::AcquireImage(*this)) {
        setScanButtonEnabled(true);
        return;
    }
    const profiles::WriteOutcome written = writeOutput(output.path());
    if (!written.ok) output.reportWriteFailure(written, this);
    const QString published = written.ok ? output.publish(this) : QString();
    // The temporary scan of a "Jpg" scan stays; the next one overwrites it.
    setScanButtonEnabled(true);
    if (published.isEmpty()) return;
    handToRecognition(program, published);
}

// The document of every page goes to the recognition program as one file.
void CJOcr::deliverDocument(const QString& outputName) {
    const QString program = recognitionProgram();
    if (program.isEmpty()) {
        prompts().showMessage(noProgramMessage(), platform::PromptIcon::Exclamation,
                              platform::PromptButtons::Ok, this);
        return;
    }
    handToRecognition(program, outputName);
}

void CJOcr::handToRecognition(const QString& program, const QString& published) {
    // One argument, blanks and all, and absolute, so that a folder typed as
    // "-x" cannot read as an option. Whether the program starts is its own affair.
    const QString file = QFileInfo(published).absoluteFilePath();
    // Only our own program's failure is told: it means no recognition at all.
    const bool own = program == ownRecognitionProgram();
    QPointer<QWidget> owner(this);
    platform::handOff(program, {file},
                      [owner, file, own, &prompts = prompts()](const platform::HandOffOutcome& o) {
                          if (o.accepted)
                              announceFile(prompts, tr("Scan sent to text recognition"), file);
                          else if (own)
                              tellLater(prompts, owner, noProgramMessage());
                      });
}
