/*
 * Scans a page and saves it as a numbered file, picking the writer from the selected type: "Doc"
 * goes to the word-document writer, "Pdf" to the page's PDF writer, and every other type to the
 * writer by type. Beyond the profile frame, the page keeps one setting, the open-folder tick box,
 * which it loads, saves and resets through the frame's own-value hooks and flips on each click. A
 * single scan is written to the commit's temporary path and is published at the output name only
 * when writing succeeds. A collected document is only announced, since it is already saved. After
 * either, the folder holding the file is opened when the tick is set.
 */
#include "profiles/CJFile.h"

#include "delivery/CWordDocument.h"
#include "platform/ProgramLauncher.h"
#include "platform/Prompt.h"
#include "profiles/OutputNaming.h"
#include "widgets/CSkinButton.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

constexpr int kOpenFolder = resources::profile::OpenFolder;
using profiles::frame::kFileType;
// "Doc" follows the nine older types and "Pdf" in fileTypes(), so its list index is 10.
constexpr int kDocIndex = 10;

QString kOpenFailed() {
    return QCoreApplication::translate("CJFile", "The file could not be opened.");
}

ProfileInfo fileInfo() {
    ProfileInfo info = profileInfoFor(resources::Function::File, resources::bmp::FileBackground,
                                      QStringLiteral("File"), profiles::ScanProfile::File);
    info.layout.fileTypes = CJFile::fileTypes();
    info.saveOrder = {QStringLiteral("Scanmode"),   QStringLiteral("Imagequality"),
                      QStringLiteral("Papersize"),  QStringLiteral("TwainUI"),
                      QStringLiteral("Filename"),   QStringLiteral("Filetype"),
                      QStringLiteral("Filepath"),   QStringLiteral("LevelNum"),
                      QStringLiteral("OpenFolder"), QStringLiteral("Document")};
    info.extraControls = {
        {kOpenFolder, profiles::ControlKind::SkinCheckBox, QRect(11, 259, 20, 20), {}}};
    info.captions = {
        profiles::titleOf(QT_TRANSLATE_NOOP("PageCaptions", "File: save the scanned image")),
        {profiles::CaptionStyle::Text, QRect(38, 257, 220, 24),
         QT_TRANSLATE_NOOP("PageCaptions", "Open the folder after scanning"), kOpenFolder}};
    // The document box sits one row lower than on pages without the open-folder row, which takes y
    // 259.
    info.documentBox = QPoint(11, 287);
    info.documentCaption =
        QT_TRANSLATE_NOOP("PageCaptions", "Collect the pages of a document (Pdf, Tif)");
    return info;
}

}  // namespace

QStringList CJFile::fileTypes() {
    return profiles::nineFileTypes() << QStringLiteral("Pdf") << QStringLiteral("Doc");
}

CJFile::CJFile(const profiles::PageServices& services, QWidget* parent)
    : CProfilePage(fileInfo(), services, parent) {
    fileName_ = QStringLiteral("File");
    folder_.clear();
    if (auto* box = skinButton(kOpenFolder))
        connect(box, &CSkinButton::clicked, this, &CJFile::OnOpenFolderClicked);
    OnInitDialog();
}

CJFile::~CJFile() = default;

void CJFile::OnInitDialog() {
    CProfilePage::OnInitDialog();
    // Without a word processor the "Doc" entry is dropped. A stored index of 10 would then point
    // past the list, so both the field and the stored setting fall back to 0.
    if (!services().wordProcessorAvailable()) {
        QComboBox* types = list(kFileType);
        types->removeItem(kDocIndex);
        int stored = 0;
        settings_.ReadDword(QStringLiteral("Filetype"), stored, 0);
        if (stored == kDocIndex) {
            selectIndex(kFileType, 0);
            fileType_ = 0;
            settings_.WriteDword(QStringLiteral("Filetype"), 0);
        }
    }
    showOpenFolderState();
    if (auto* box = skinButton(kOpenFolder)) box->setGeometry(11, 259, 20, 20);
    // The level control applies only to "Jpg", compared case-insensitively; any other type passes
    // -1.
    enableLevelForType(fileTypeText(listIndex(kFileType)).toUpper() == QLatin1String("JPG") ? 2
                                                                                            : -1);
}

void CJFile::loadOwnValues() {
    settings_.ReadDword(QStringLiteral("OpenFolder"), openFolder_, 0);
    showOpenFolderState();
}

void CJFile::saveOwnValue(const QString& name) {
    if (name == QLatin1String("OpenFolder"))
        settings_.WriteDword(name, static_cast<std::uint32_t>(openFolder_));
}

void CJFile::defaultOwnValues() {
    openFolder_ = 0;
    showOpenFolderState();
}

void CJFile::showOpenFolderState() {
    showTickBox(kOpenFolder, openFolder_ == 1);
}

void CJFile::OnOpenFolderClicked() {
    // Flips between 0 and 1, the only values defaultOwnValues and this method set.
    openFolder_ = 1 - openFolder_;
    showOpenFolderState();
}

void CJFile::OnScan() {
    UpdateData(true);
    SaveSettings();
    if (collectsDocument()) {
        scanDocumentPage();
        return;
    }
    setScanButtonEnabled(false);
    const QString outputName = nextOutputName();
    if (outputName.isEmpty()) return;
    if (!profiles::TestOutputFile(prompts(), outputName, this)) {
        setScanButtonEnabled(true);
        return;
    }
    // Nothing of ours is at the output name until it is published: a failure
    // leaves that name alone.
    profiles::OutputCommit output = outputCommit(outputName);
    if (!output.open(this) || !profiles::AcquireImage(*this, output.path())) {
        setScanButtonEnabled(true);
        return;
    }
    // The temporary scan file is removed and the button is enabled again on both paths. Only a
    // published name is announced or has its folder opened.
    const profiles::WriteOutcome written = writeFileOutput(output.path());
    if (!written.ok) output.reportWriteFailure(written, this);
    const QString published = written.ok ? output.publish(this) : QString();
    removeTemporaryScanFile();
    setScanButtonEnabled(true);
    if (published.isEmpty()) return;
    announceFile(prompts(), tr("Scan saved"), published);
    if (openFolder_ == 1) openOutputFolder(published);
}

profiles::WriteOutcome CJFile::writeFileOutput(const QString& outputName) {
    const QString type = fileType();
    profiles::WriteOutcome outcome;
    if (type == QLatin1String("Doc")) {
        outcome.ok = CWordDocument().CreateWordDocument(outputName);
    } else if (type == QLatin1String("Pdf")) {
        outcome = writePdf(outputName);
    } else {
        outcome = profiles::WriteOutputByType(*this, outputName, type);
    }
    // Recorded for every writer, including a failed one, so reportWriteFailure can state the
    // page's size.
    outcome.pageBytes = profiles::pageBytes(lead_);
    return outcome;
}

void CJFile::deliverDocument(const QString& outputName) {
    announceFile(prompts(), tr("Document saved"), outputName);
    if (openFolder_ == 1) openOutputFolder(outputName);
}

void CJFile::openOutputFolder(const QString& outputName) {
    const QString absolute = QFileInfo(outputName).absoluteFilePath();
    // The path is absolute, so it has a '/'. For example, /home/u/scans/File0001.jpg gives
    // /home/u/scans.
    const QString folder = absolute.left(absolute.lastIndexOf(u'/'));
    QPointer<QWidget> owner(this);
    // The failure callback may run after the page is gone. The guarded owner is passed so the
    // later message is not tied to a deleted widget.
    platform::openWithDesktop(
        folder, [owner, &prompts = prompts()] { tellLater(prompts, owner, kOpenFailed()); });
}
