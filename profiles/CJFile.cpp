#include "profiles/CJFile.h"

#include "delivery/CWordDocument.h"
#include "imaging/Convert.h"
#include "imaging/ImageCodec.h"
#include "imaging/PdfDocument.h"
#include "platform/ErrorText.h"
#include "platform/Folders.h"
#include "platform/ProgramLauncher.h"
#include "platform/Prompt.h"
#include "platform/Trace.h"
#include "profiles/OutputNaming.h"
#include "widgets/CSkinButton.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

constexpr int kOpenFolder = resources::profile::OpenFolder;
constexpr int kDocument = resources::profile::Document;
using profiles::frame::kFileType, profiles::frame::kScanMode;
constexpr int kDocIndex = 10;
constexpr int kTicked = 195, kEmpty = 196;

QString kOpenFailed() {
    return QCoreApplication::translate("CJFile", "The file could not be opened.");
}

std::function<bool()>& docAvailable() {
    static std::function<bool()> available = [] { return CWordDocument::isAvailable(); };
    return available;
}

ProfileInfo fileInfo() {
    ProfileInfo info;
    info.className = QStringLiteral("CJFile");
    info.section = QStringLiteral("File");
    info.templateId = resources::dlg::File;
    info.background = 174;
    info.ownName = QStringLiteral("File");
    info.profile = profiles::ScanProfile::File;
    info.layout.fileTypes = CJFile::fileTypes();
    info.saveOrder = {QStringLiteral("Scanmode"),   QStringLiteral("Imagequality"),
                      QStringLiteral("Papersize"),  QStringLiteral("TwainUI"),
                      QStringLiteral("Filename"),   QStringLiteral("Filetype"),
                      QStringLiteral("Filepath"),   QStringLiteral("LevelNum"),
                      QStringLiteral("OpenFolder"), QStringLiteral("Document")};
    info.extraControls = {
        {kOpenFolder, profiles::ControlKind::SkinCheckBox, QRect(11, 259, 20, 20), {}},
        {kDocument, profiles::ControlKind::SkinCheckBox, QRect(11, 287, 20, 20), {}}};
    info.captions = {
        profiles::titleOf(QT_TRANSLATE_NOOP("PageCaptions", "File: save the scanned image")),
        {profiles::CaptionStyle::Text, QRect(38, 257, 220, 24),
         QT_TRANSLATE_NOOP("PageCaptions", "Open the folder after scanning"), kOpenFolder},
        {profiles::CaptionStyle::Text, QRect(38, 285, 330, 24),
         QT_TRANSLATE_NOOP("PageCaptions", "Collect the pages of a document (Pdf, Tif)"),
         kDocument}};
    return info;
}

}  // namespace

QStringList CJFile::fileTypes() {
    return profiles::nineFileTypes() << QStringLiteral("Pdf") << QStringLiteral("Doc");
}

void CJFile::setDocAvailableFunction(std::function<bool()> available) {
    docAvailable() = available ? std::move(available)
                               : std::function<bool()>([] { return CWordDocument::isAvailable(); });
}

CJFile::CJFile(QWidget* parent) : CProfilePage(fileInfo(), parent) {
    fileName_ = QStringLiteral("File");
    folder_.clear();
    if (auto* box = skinButton(kOpenFolder))
        connect(box, &CSkinButton::clicked, this, &CJFile::OnOpenFolderClicked);
    if (auto* box = skinButton(kDocument))
        connect(box, &CSkinButton::clicked, this, &CJFile::OnDocumentClicked);
    OnInitDialog();
}

CJFile::~CJFile() = default;

void CJFile::OnInitDialog() {
    CProfilePage::OnInitDialog();
    if (!docAvailable()()) {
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
    showDocumentState();
    if (auto* box = skinButton(kOpenFolder)) box->setGeometry(11, 259, 20, 20);
    if (auto* box = skinButton(kDocument)) box->setGeometry(11, 287, 20, 20);
    enableLevelForType(fileTypeText(listIndex(kFileType)).toUpper() == QLatin1String("JPG") ? 2
                                                                                            : -1);
}

void CJFile::loadOwnValues() {
    settings_.ReadDword(QStringLiteral("OpenFolder"), openFolder_, 0);
    // Older settings files have no "Document": off.
    settings_.ReadDword(QStringLiteral("Document"), document_, 0);
    if (document_ != 1) document_ = 0;
    showOpenFolderState();
    showDocumentState();
}

void CJFile::saveOwnValue(const QString& name) {
    if (name == QLatin1String("OpenFolder"))
        settings_.WriteDword(name, static_cast<std::uint32_t>(openFolder_));
    else if (name == QLatin1String("Document"))
        settings_.WriteDword(name, static_cast<std::uint32_t>(document_));
}

void CJFile::defaultOwnValues() {
    openFolder_ = 0;
    document_ = 0;
    showOpenFolderState();
    showDocumentState();
}

void CJFile::showDocumentState() {
    auto* box = skinButton(kDocument);
    if (!box) return;
    const int picture = document_ == 1 ? kTicked : kEmpty;
    box->SetSkin(picture, picture, picture, picture, 0, 0, 0, 0, 0);
    box->update();
}

void CJFile::OnDocumentClicked() {
    document_ = 1 - document_;
    showDocumentState();
}

void CJFile::showOpenFolderState() {
    auto* box = skinButton(kOpenFolder);
    if (!box) return;
    const int picture = openFolder_ == 1 ? kTicked : kEmpty;
    box->SetSkin(picture, picture, picture, picture, 0, 0, 0, 0, 0);
    box->update();
}

void CJFile::OnOpenFolderClicked() {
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
    if (!profiles::TestOutputFile(outputName, this)) {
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
    const profiles::WriteOutcome written = writeFileOutput(output.path());
    if (!written.ok) output.reportWriteFailure(written, this);
    const QString published = written.ok ? output.publish(this) : QString();
    removeTemporaryScanFile();
    setScanButtonEnabled(true);
    if (published.isEmpty()) return;
    announceFile(tr("Scan saved"), published);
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
    outcome.pageBytes = profiles::pageBytes(lead_);
    return outcome;
}

// A colour PDF's JPEG intermediate is compressed while the page arrives; a
// document's colour page goes straight into its stage.
std::optional<profiles::ScanJpeg> CJFile::scanJpeg(const QString& outputName) const {
    if (!documentJpeg_.isEmpty())
        return profiles::ScanJpeg{documentJpeg_, imaging::kDefaultJpegQuality};
    if (outputName.isEmpty() || fileType() != QLatin1String("Pdf") || listIndex(kScanMode) != 0)
        return CProfilePage::scanJpeg(outputName);
    const auto folder = platform::folders::temporary();
    if (!folder) return std::nullopt;
    const std::string intermediate =
        imaging::CImageCodec(folder->toStdString()).JpegIntermediatePath();
    return profiles::ScanJpeg{QString::fromStdString(intermediate), imaging::kDefaultJpegQuality};
}

// The PDF by scan mode: a colour page goes through the JPEG intermediate, a
// grey or black-and-white page is read back from the temporary scan.
profiles::WriteOutcome CJFile::writePdf(const QString& outputName) {
    const profiles::WriteOutcome failed{false, {}};
    const auto folder = platform::folders::temporary();
    if (!folder) return failed;
    const std::string temporaryFolder = folder->toStdString();
    const std::string scan = profiles::temporaryScanFile(info_.profile).toStdString();
    const std::string output = outputName.toStdString();
    // The page is the paper's size: the scan's own resolution, which the
    // read-back bitmap holds only as pixels per metre.
    const imaging::PageResolution dpi{
        lead_.xResolution() > 0 ? lead_.xResolution() : lead_.resolution(),
        lead_.yResolution() > 0 ? lead_.yResolution() : lead_.resolution()};
    try {
        if (listIndex(kScanMode) == 0) {
            imaging::CImageCodec codec(temporaryFolder);
            if (lead_.jpegWritten() != codec.JpegIntermediatePath()) {
                const imaging::WriteResult r = imaging::SaveImageFile(
                    scan, codec.JpegIntermediatePath(), "image/jpeg", nullptr);
                if (!r) return {false, QString::fromStdString(r.message)};
            }
            // The page only carries the size; its pixels come from the JPEG.
            imaging::CImage page;
            page.Create(3, 8, static_cast<std::int32_t>(std::trunc(lead_.width())),
                        static_cast<std::int32_t>(std::trunc(lead_.height())), 50, 50);
            int error = 0;
            if (imaging::WritePdfFile(page, output, temporaryFolder, dpi, &error)) return {};
            return {false, {}, 0, error};
        }
        imaging::DiskFile file;
        if (!file.Open(scan, imaging::DiskFile::modeRead)) return failed;
        imaging::CImageCodec codec(temporaryFolder);
        std::uint16_t kind = 0;
        if (codec.DetectFileType(file, kind) != 0) return failed;
        std::unique_ptr<imaging::CImage> image;
        if (codec.ReadBmp(&file, image) != 0 || !image) return failed;
        int error = 0;
        if (imaging::WritePdfFile(*image, output, temporaryFolder, dpi, &error)) return {};
        return {false, {}, 0, error};
    } catch (const std::exception&) {
        // An image too large for memory: no PDF, as with any write failure.
        return {false, platform::errorText(ENOMEM)};
    }
}

bool CJFile::collectsDocument() const {
    const QString type = fileType();
    return document_ == 1 && (type == QLatin1String("Pdf") || type == QLatin1String("Tif"));
}

imaging::DocumentStage CJFile::documentStage() const {
    return imaging::DocumentStage(
        QFile::encodeName(profiles::absoluteFolder(folder_)).toStdString(),
        info_.section.toStdString());
}

// One more page of the open document, or the first of a new one: scanned,
// encoded once as the document's type holds it, and kept in the stage.
void CJFile::scanDocumentPage() {
    setScanButtonEnabled(false);
    const auto done = qScopeGuard([this] {
        documentJpeg_.clear();
        removeTemporaryScanFile();
        setScanButtonEnabled(true);
    });
    folder_ = profiles::absoluteFolder(folder_);
    QDir().mkpath(folder_);
    imaging::DocumentStage stage = documentStage();
    const auto type = fileType() == QLatin1String("Pdf") ? imaging::DocumentType::Pdf
                                                         : imaging::DocumentType::Tiff;
    const bool ready = stage.exists() ? stage.load() : stage.create(type);
    if (ready && stage.type() != type) {
        platform::showMessage(
            tr("A document of another type is open in %1. Finish or discard it first.")
                .arg(QString::fromStdString(stage.folder())),
            platform::PromptIcon::Exclamation, platform::PromptButtons::Ok, this);
        return;
    }
    if (!ready) {
        platform::showMessage(tr("The document's pages cannot be kept: %1")
                                  .arg(QString::fromLocal8Bit(stage.error().c_str())),
                              platform::PromptIcon::Stop, platform::PromptButtons::Ok, this);
        return;
    }
    imaging::EncodedPage page;
    const bool pdf = type == imaging::DocumentType::Pdf;
    const int mode = listIndex(kScanMode);
    page.path = stage.newPagePath(!pdf ? "tif" : mode == 2 ? "rows" : "jpg");
    const QString pagePath = QFile::decodeName(page.path.c_str());
    if (pdf && mode == 0) documentJpeg_ = pagePath;
    // A failed or cancelled scan adds nothing and keeps the pages before it.
    if (!profiles::AcquireImage(*this, pdf ? QString() : pagePath)) {
        QFile::remove(pagePath);
        return;
    }
    if (!encodeDocumentPage(stage, page) || !stage.addPage(page)) {
        ::unlink(page.path.c_str());
        platform::showMessage(tr("The page could not be added to the document: %1")
                                  .arg(QString::fromLocal8Bit(stage.error().c_str())),
                              platform::PromptIcon::Stop, platform::PromptButtons::Ok, this);
        return;
    }
    platform::trace(
        QStringLiteral("document %1: page %2").arg(info_.section).arg(stage.pages().size()));
}

bool CJFile::encodeDocumentPage(imaging::DocumentStage& stage, imaging::EncodedPage& page) {
    (void)stage;
    page.width = static_cast<std::int32_t>(std::trunc(lead_.width()));
    page.height = static_cast<std::int32_t>(std::trunc(lead_.height()));
    page.dpi = {lead_.xResolution() > 0 ? lead_.xResolution() : lead_.resolution(),
                lead_.yResolution() > 0 ? lead_.yResolution() : lead_.resolution()};
    if (fileType() == QLatin1String("Tif"))
        return profiles::WriteOutputByType(*this, QFile::decodeName(page.path.c_str()),
                                           QStringLiteral("Tif"))
            .ok;
    const std::string scan = profiles::temporaryScanFile(info_.profile).toStdString();
    if (listIndex(kScanMode) == 0) {
        page.encoding = imaging::PageEncoding::ColourJpeg;
        if (lead_.jpegWritten() == page.path) return true;
        return bool(imaging::SaveImageFile(scan, page.path, "image/jpeg", nullptr));
    }
    const auto folder = platform::folders::temporary();
    if (!folder) return false;
    try {
        imaging::DiskFile file;
        if (!file.Open(scan, imaging::DiskFile::modeRead)) return false;
        imaging::CImageCodec codec(folder->toStdString());
        std::unique_ptr<imaging::CImage> image;
        if (codec.ReadBmp(&file, image) != 0 || !image) return false;
        return imaging::EncodePage(*image, folder->toStdString(), page);
    } catch (const std::exception&) {
        return false;  // a page too large for memory
    }
}

bool CJFile::FinishDocument() {
    imaging::DocumentStage stage = documentStage();
    if (!stage.exists() || !stage.load() || stage.pages().empty()) return false;
    const QString extension =
        stage.type() == imaging::DocumentType::Pdf ? QStringLiteral("Pdf") : QStringLiteral("Tif");
    folder_ = profiles::absoluteFolder(folder_);
    const QString planned = profiles::MakeOutputName(folder_, outputFileName(), extension);
    if (planned.isEmpty()) {
        profiles::ShowNamesRunOut(folder_ + outputFileName() + QStringLiteral("0001.") + extension,
                                  this);
        return false;
    }
    profiles::OutputCommit output = outputCommit(planned);
    if (!output.open(this)) return false;
    const bool written = stage.write(QFile::encodeName(output.path()).toStdString());
    if (!written) {
        output.reportWriteFailure({false, QString::fromLocal8Bit(stage.error().c_str())}, this);
        return false;
    }
    const QString published = output.publish(this);
    if (published.isEmpty()) return false;
    const std::size_t pages = stage.pages().size();
    stage.discard();
    platform::trace(
        QStringLiteral("document %1: %2 pages in %3").arg(info_.section).arg(pages).arg(published));
    announceFile(tr("Document saved"), published);
    if (openFolder_ == 1) openOutputFolder(published);
    return true;
}

bool CJFile::DiscardDocument() {
    imaging::DocumentStage stage = documentStage();
    if (!stage.exists()) return false;
    stage.discard();
    platform::trace(QStringLiteral("document %1: discarded").arg(info_.section));
    return true;
}

void CJFile::openOutputFolder(const QString& outputName) {
    const QString absolute = QFileInfo(outputName).absoluteFilePath();
    const QString folder = absolute.left(absolute.lastIndexOf(u'/'));
    QPointer<QWidget> owner(this);
    platform::openWithDesktop(folder, [owner] { tellLater(owner, kOpenFailed()); });
}
