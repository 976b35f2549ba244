// The document of many pages that every page whose types can hold them
// shares: each press scans one page, encodes it once into the stage in the
// output folder, and Finish assembles the pages into one numbered file that
// the page hands on as it does a single scan's file.

#include "acquisition/CLead.h"
#include "files/DiskFile.h"
#include "imaging/Convert.h"
#include "imaging/ImageCodec.h"
#include "imaging/PdfDocument.h"
#include "platform/ErrorText.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "platform/Trace.h"
#include "profiles/CProfilePage.h"
#include "profiles/OutputNaming.h"
#include "widgets/CSkinButton.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <unistd.h>

#include <cerrno>
#include <cmath>

namespace {

constexpr int kDocument = resources::profile::Document;
using profiles::frame::kScanMode;

}  // namespace

void CProfilePage::showDocumentState() {
    showTickBox(kDocument, document_ == 1);
}

void CProfilePage::OnDocumentClicked() {
    document_ = 1 - document_;
    showDocumentState();
}

std::optional<imaging::DocumentType> CProfilePage::documentType() const {
    const QString type = fileType();
    if (type == QLatin1String("Pdf")) return imaging::DocumentType::Pdf;
    if (type == QLatin1String("Tif")) return imaging::DocumentType::Tiff;
    return std::nullopt;
}

bool CProfilePage::collectsDocument() const {
    return info_.documentBox && document_ == 1 && documentType().has_value();
}

imaging::DocumentStage CProfilePage::documentStage() const {
    return imaging::DocumentStage(
        QFile::encodeName(profiles::absoluteFolder(folder_)).toStdString(),
        info_.section.toStdString());
}

std::optional<profiles::ScanJpeg> CProfilePage::scanJpeg(const QString& outputName) const {
    if (!documentJpeg_.isEmpty())
        return profiles::ScanJpeg{documentJpeg_, imaging::kDefaultJpegQuality};
    if (outputName.isEmpty() || fileType() != QLatin1String("Pdf") || pixelScanMode() != 0)
        return ScanPage::scanJpeg(outputName);
    const auto folder = platform::folders::temporary();
    if (!folder) return std::nullopt;
    const std::string intermediate =
        imaging::CImageCodec(folder->toStdString()).JpegIntermediatePath();
    return profiles::ScanJpeg{QString::fromStdString(intermediate), imaging::kDefaultJpegQuality};
}

// The PDF by scan mode: a colour page goes through the JPEG intermediate, a
// grey or black-and-white page is read back from the temporary scan.
profiles::WriteOutcome CProfilePage::writePdf(const QString& outputName) {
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
        if (pixelScanMode() == 0) {
            imaging::CImageCodec codec(temporaryFolder);
            if (!lead_.spooled(codec.JpegIntermediatePath())) {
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
        files::DiskFile file;
        if (!file.Open(scan, files::DiskFile::modeRead)) return failed;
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

// One more page of the open document, or the first of a new one: scanned,
// encoded once as the document's type holds it, and kept in the stage.
void CProfilePage::scanDocumentPage() {
    setScanButtonEnabled(false);
    const auto done = qScopeGuard([this] {
        documentJpeg_.clear();
        removeTemporaryScanFile();
        setScanButtonEnabled(true);
    });
    folder_ = profiles::absoluteFolder(folder_);
    QDir().mkpath(folder_);
    imaging::DocumentStage stage = documentStage();
    const imaging::DocumentType type = *documentType();
    const bool ready = stage.exists() ? stage.load() : stage.create(type);
    if (ready && stage.type() != type) {
        prompts().showMessage(
            tr("A document of another type is open in %1. Finish or discard it first.")
                .arg(QString::fromStdString(stage.folder())),
            platform::PromptIcon::Exclamation, platform::PromptButtons::Ok, this);
        return;
    }
    if (!ready) {
        prompts().showMessage(tr("The document's pages cannot be kept: %1")
                                  .arg(QString::fromLocal8Bit(stage.error().c_str())),
                              platform::PromptIcon::Stop, platform::PromptButtons::Ok, this);
        return;
    }
    imaging::EncodedPage page;
    const bool pdf = type == imaging::DocumentType::Pdf;
    const int mode = pixelScanMode();
    page.path = stage.newPagePath(!pdf ? "tif" : mode == 2 ? "rows" : "jpg");
    const QString pagePath = QFile::decodeName(page.path.c_str());
    if (pdf && mode == 0) documentJpeg_ = pagePath;
    // A failed or cancelled scan adds nothing and keeps the pages before it.
    if (!profiles::AcquireImage(*this, pdf ? QString() : pagePath)) {
        QFile::remove(pagePath);
        return;
    }
    if (!encodeDocumentPage(page) || !stage.addPage(page)) {
        ::unlink(page.path.c_str());
        prompts().showMessage(tr("The page could not be added to the document: %1")
                                  .arg(QString::fromLocal8Bit(stage.error().c_str())),
                              platform::PromptIcon::Stop, platform::PromptButtons::Ok, this);
        return;
    }
    platform::trace(
        QStringLiteral("document %1: page %2").arg(info_.section).arg(stage.pages().size()));
}

bool CProfilePage::encodeDocumentPage(imaging::EncodedPage& page) {
    page.width = static_cast<std::int32_t>(std::trunc(lead_.width()));
    page.height = static_cast<std::int32_t>(std::trunc(lead_.height()));
    page.dpi = {lead_.xResolution() > 0 ? lead_.xResolution() : lead_.resolution(),
                lead_.yResolution() > 0 ? lead_.yResolution() : lead_.resolution()};
    if (*documentType() == imaging::DocumentType::Tiff)
        return profiles::WriteOutputByType(*this, QFile::decodeName(page.path.c_str()),
                                           QStringLiteral("Tif"))
            .ok;
    std::string scan = profiles::temporaryScanFile(info_.profile).toStdString();
    if (pixelScanMode() == 0) {
        page.encoding = imaging::PageEncoding::ColourJpeg;
        if (lead_.spooled(page.path)) return true;
        return bool(imaging::SaveImageFile(scan, page.path, "image/jpeg", nullptr));
    }
    const auto folder = platform::folders::temporary();
    if (!folder) return false;
    // A profile without a temporary scan (Fax) has the control write the
    // page's bitmap for it, at its own depth, beside the page's file.
    std::string written;
    if (scan.empty() || !QFile::exists(QFile::decodeName(scan.c_str()))) {
        written = page.path + ".bmp";
        try {
            if (lead_.save(written, acquisition::format::kBmp, lead_.bitsPerPixel(), -2, 0) !=
                acquisition::kLeadOk)
                return false;
        } catch (const std::exception&) {
            return false;
        }
        scan = written;
    }
    const auto removeWritten = qScopeGuard([&written] {
        if (!written.empty()) ::unlink(written.c_str());
    });
    try {
        files::DiskFile file;
        if (!file.Open(scan, files::DiskFile::modeRead)) return false;
        imaging::CImageCodec codec(folder->toStdString());
        std::unique_ptr<imaging::CImage> image;
        if (codec.ReadBmp(&file, image) != 0 || !image) return false;
        return imaging::EncodePage(*image, folder->toStdString(), page);
    } catch (const std::exception&) {
        return false;  // a page too large for memory
    }
}

bool CProfilePage::FinishDocument() {
    imaging::DocumentStage stage = documentStage();
    if (!stage.exists() || !stage.load() || stage.pages().empty()) return false;
    const QString extension =
        stage.type() == imaging::DocumentType::Pdf ? QStringLiteral("Pdf") : QStringLiteral("Tif");
    folder_ = profiles::absoluteFolder(folder_);
    const QString planned =
        profiles::MakeOutputName(folder_, outputFileName(), extension, sideExtensions());
    if (planned.isEmpty()) {
        profiles::ShowNamesRunOut(
            prompts(), folder_ + outputFileName() + QStringLiteral("0001.") + extension, this);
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
    deliverDocument(published);
    return true;
}

bool CProfilePage::DiscardDocument() {
    imaging::DocumentStage stage = documentStage();
    if (!stage.exists()) return false;
    stage.discard();
    platform::trace(QStringLiteral("document %1: discarded").arg(info_.section));
    return true;
}
