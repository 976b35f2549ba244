#include "profiles/CJOcr.h"

#include "platform/AppPaths.h"
#include "platform/ProgramLauncher.h"
#include "platform/Prompt.h"
#include "profiles/OutputNaming.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kNoProgram = QStringLiteral("请安装Ocr软件");
const QString kCannotCreate = QStringLiteral("无法打开文件,请检查!");

ProfileInfo ocrInfo() {
    ProfileInfo info;
    info.className = QStringLiteral("CJOcr");
    info.section = QStringLiteral("Ocr");
    info.templateId = 177;
    info.background = 218;
    info.ownName = QStringLiteral("Ocr");
    info.profile = profiles::ScanProfile::Ocr;
    // Grey, 300 dpi, "Tif".
    info.defaults = ProfileDefaults{1, 4, 0, 0, 50};
    info.layout.fileTypes = CJOcr::fileTypes();
    info.saveOrder = {QStringLiteral("Scanmode"),  QStringLiteral("Imagequality"),
                      QStringLiteral("Papersize"), QStringLiteral("TwainUI"),
                      QStringLiteral("Filename"),  QStringLiteral("Filetype"),
                      QStringLiteral("Filepath"),  QStringLiteral("LevelNum")};
    return info;
}

}  // namespace

CJOcr::CJOcr(QWidget* parent) : CProfilePage(ocrInfo(), parent) {
    OnInitDialog();
}

CJOcr::~CJOcr() = default;

QStringList CJOcr::fileTypes() {
    return {QStringLiteral("Tif"), QStringLiteral("Bmp"), QStringLiteral("Jpg")};
}

QString CJOcr::recognitionProgram() {
    return platform::AppPaths::find(
        QStringLiteral("Winocr32.exe"),
        {QStringLiteral("gimagereader-qt6"), QStringLiteral("gimagereader-gtk"),
         QStringLiteral("gimagereader-qt5")});
}

void CJOcr::OnScan() {
    SaveSettings();
    setScanButtonEnabled(false);
    const QString program = recognitionProgram();
    if (program.isEmpty()) {
        setScanButtonEnabled(true);
        platform::showMessage(kNoProgram + u'\n' +
                                  tr("Install a recognition program, for example the package "
                                     "gimagereader-gtk."),
                              platform::PromptIcon::Exclamation, platform::PromptButtons::Ok, this);
        return;
    }
    const QString outputName = nextOutputName();
    if (outputName.isEmpty() || !profiles::TestOutputFile(outputName, this, kCannotCreate)) return;
    if (!profiles::AcquireImage(*this)) {
        setScanButtonEnabled(true);
        QFile::remove(outputName);
        return;
    }
    writeOutput(outputName);
    // The temporary scan of a "Jpg" scan stays; the next one overwrites it.
    setScanButtonEnabled(true);
    // One argument, blanks and all, and absolute, so that a folder typed as
    // "-x" cannot read as an option. Whether the program starts is its own affair.
    platform::startProgram(program, {QFileInfo(outputName).absoluteFilePath()});
}
