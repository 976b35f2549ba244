/*
 * Turns a profile page's settings into one acquisition and its files. List indices become scan
 * parameters, and AcquireImage sets up the control: it decides which files are written while the
 * page arrives and whether the page is held, runs the acquisition with its progress window, and
 * writes the temporary scan afterwards when no spool did. WriteOutputByType then writes or
 * converts the output into the path an OutputCommit staged, and the commit publishes it or reports
 * why it failed. A per-control count of acquisitions lets a deferred page release skip pages
 * scanned later.
 */
#include "profiles/ScanSequence.h"

#include "files/AtomicFile.h"
#include "imaging/Convert.h"
#include "platform/ErrorText.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "profiles/OutputNaming.h"
#include "profiles/ScanProgress.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace profiles {

namespace {
using acquisition::PixelMode;
namespace fmt = acquisition::format;

// Indexed by the resolution list's selection; scanParameters replaces index 7 (1200 dpi) with 150
// for OCR.
constexpr std::array<int, 8> kResolutions = {50, 100, 150, 200, 300, 400, 600, 1200};
// Widths and heights in twips, 1440 to the inch: 11906 / 1440 is about 8.27 in, the 210 mm width
// of A4.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 4> kAreas = {{
    {11906, 16838},  // A4, 210 x 297 mm
    {12240, 15840},  // 8.5 x 11 in
    {5760, 8640},    // 4 x 6 in
    {4320, 7200},    // 3 x 5 in
}};
// Every profile uses this one file name and only the folder differs, so the profiles that share
// the private temporary folder overwrite the same scan file.
const QString kTemporaryName = QStringLiteral("TempFile001.bmp");

// Acquisitions started on each control, so that a release meant for an
// earlier page leaves a later one alone.
QHash<const acquisition::CLead*, quint64>& acquisitions() {
    // A function-local static, built on first use and kept for the program's life, keyed by the
    // control's address.
    static QHash<const acquisition::CLead*, quint64> counts;
    return counts;
}

// The page is needed only by the function that scanned it, which runs on
// this thread until it returns to the event loop; the page goes then (a
// window still open, such as the next scan's progress, puts it off), and
// its memory back to the system.
void releaseWhenDone(acquisition::CLead& lead, QWidget* owner, quint64 acquisition,
                     int delayMs = 0) {
    // The timer's context is owner, so the call is dropped if owner is destroyed before it fires.
    QTimer::singleShot(delayMs, owner, [&lead, owner = QPointer<QWidget>(owner), acquisition] {
        // A count that has moved on means a later acquisition on this control owns the page now: a
        // release scheduled for acquisition 3 does nothing once the count is 4.
        if (!owner || acquisitions().value(&lead) != acquisition) return;
        // Any open modal window, such as the next scan's progress window, defers the release by
        // 500 ms, and the check repeats for as long as one is open.
        if (QApplication::activeModalWidget()) {
            releaseWhenDone(lead, owner, acquisition, 500);
            return;
        }
        lead.releaseImage();
    });
}

// Compares a file type with a name regardless of case, so "jpg" and "JPG" both count as "Jpg".
bool is(const QString& type, const char* text) {
    return type.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

// Why a conversion found no temporary scan to read: its folder is full or
// not writable.
QString temporaryScanMissing(const QString& source, const QString& cause) {
    // Translated under the same context as the other messages that reportWriteFailure shows.
    return QCoreApplication::translate("profiles::OutputCommit",
                                       "The temporary scan %1 could not be written: %2")
        .arg(source, cause);
}

// The image's bits, and the quality the "Doc" picture is written with.
void writeDocPicture(acquisition::CLead& lead) {
    DefaultFolder();
    // A one-bit page is saved as an 8-bit JPEG, since JPEG has no bilevel form. It also gets
    // quality argument 8, where deeper pages get 30.
    const bool bilevel = lead.bitsPerPixel() == 1;
    lead.save(QFile::encodeName(docPictureFile()).toStdString(), fmt::kJpeg,
              bilevel ? 8 : lead.bitsPerPixel(), bilevel ? 8 : 30, 0);
}
}  // namespace

std::optional<ScanJpeg> ScanPage::scanJpeg(const QString& outputName) const {
    // Only a named "Jpg" output of a profile that writes the temporary scan is compressed while
    // the page arrives; every other output is converted after the scan.
    if (outputName.isEmpty() || !is(fileType(), "Jpg") ||
        !writesTemporaryScan(scanProfile(), fileType()))
        return std::nullopt;
    return ScanJpeg{outputName, compressionLevel()};
}

int resolutionForIndex(int index) {
    // Any index out of range, including -1 for no selection, gives 150 dpi.
    return index >= 0 && index < static_cast<int>(kResolutions.size()) ? kResolutions[index] : 150;
}

PixelMode pixelModeForIndex(int index) {
    switch (index) {
        case 0:
            return PixelMode::Colour;
        case 1:
            return PixelMode::Grey;
        case 2:
            return PixelMode::BlackWhite;
        default:
            // -1 and any other index give no pixel mode.
            return PixelMode::None;
    }
}

ScanParameters scanParameters(ScanProfile profile, int resolutionIndex, int scanModeIndex,
                              int scanAreaIndex) {
    ScanParameters p;
    p.resolution = resolutionForIndex(resolutionIndex);
    // This tests the index, not the dpi, so OCR never scans at 1200 dpi and falls back to 150.
    if (profile == ScanProfile::Ocr && resolutionIndex == 7) p.resolution = 150;
    p.mode = pixelModeForIndex(scanModeIndex);
    // Fax overrides both list choices after they are read, so its lists have no effect: it always
    // scans at 200 dpi, black and white.
    if (profile == ScanProfile::Fax) {
        p.resolution = 200;
        p.mode = PixelMode::BlackWhite;
    }
    // An area index outside the table leaves ScanParameters' default size, which matches the A4
    // row.
    if (scanAreaIndex >= 0 && scanAreaIndex < static_cast<int>(kAreas.size())) {
        p.widthTwips = kAreas[scanAreaIndex].first;
        p.heightTwips = kAreas[scanAreaIndex].second;
    }
    return p;
}

QString temporaryScanFile(ScanProfile profile) {
    switch (profile) {
        case ScanProfile::Application1:
            // Application 1 keeps its scan in the default folder, so it does not depend on a
            // private temporary folder existing.
            return DefaultFolder() + kTemporaryName;
        case ScanProfile::Application2:
        case ScanProfile::Email:
        case ScanProfile::File:
        case ScanProfile::Ocr: {
            const auto folder = platform::folders::temporary();
            // When there is no private temporary folder the path is empty, which callers read as
            // no temporary scan.
            return folder ? *folder + QLatin1Char('/') + kTemporaryName : QString();
        }
        case ScanProfile::Fax:
        case ScanProfile::Copy:
            break;
    }
    return {};
}

// Lists which types have a temporary scan written during acquisition; the Jpg and Gif conversion
// in WriteOutputByType reads that file back.
bool writesTemporaryScan(ScanProfile profile, const QString& type) {
    switch (profile) {
        case ScanProfile::Application1:
        case ScanProfile::Application2:
            return is(type, "Jpg") || is(type, "Gif");
        case ScanProfile::Email:
        case ScanProfile::File:
            return is(type, "Jpg") || is(type, "Gif") || is(type, "Pdf");
        case ScanProfile::Ocr:
            return is(type, "Jpg");
        case ScanProfile::Fax:
        case ScanProfile::Copy:
            break;
    }
    return false;
}

QString docPictureFile() {
    return platform::folders::documents() + QStringLiteral("/Pelorix/TempFile001.JPG");
}

void removeTemporaryScanFile(ScanProfile profile) {
    const QString path = temporaryScanFile(profile);
    // An empty path (Fax, Copy, or no temporary folder) deletes nothing, and the result of the
    // removal is ignored.
    if (!path.isEmpty()) QFile::remove(path);
}

std::optional<ControlWrite> controlWriteFor(const QString& type) {
    struct Row {
        const char* type;
        ControlWrite write;
    };
    // The second field marks the types the control writes with at least 8 bits, which
    // WriteOutputByType and acquisition::spoolKindFor both apply. The quality values are passed to
    // the control as they stand.
    static constexpr Row kRows[] = {
        {"Bmp", {fmt::kBmp, false, -2}}, {"Tif", {fmt::kTiff, false, -2}},
        {"Pcx", {fmt::kPcx, false, -2}}, {"Tga", {fmt::kTga, true, -2}},
        {"Png", {fmt::kPng, false, 2}},  {"Wmf", {fmt::kWmf, true, -2}},
        {"Emf", {fmt::kEmf, true, -2}},
    };
    // A linear search that ignores case; "Jpg", "Gif", "Pdf", "Doc" and unknown types fall through
    // to nullopt.
    for (const Row& row : kRows)
        if (is(type, row.type)) return row.write;
    return std::nullopt;
}

void ApplyScanSettings(ScanPage& page) {
    acquisition::CLead& lead = page.imagingControl();
    lead.setAreaUnit(0);
    // Copy's own parameters, when given, replace the list-based ones entirely, Fax's and OCR's
    // overrides included.
    const ScanParameters p = page.ownScanParameters().value_or(scanParameters(
        page.scanProfile(), page.resolutionIndex(), page.scanModeIndex(), page.scanAreaIndex()));
    lead.setResolution(static_cast<std::int16_t>(p.resolution));
    lead.setPixelMode(p.mode);
    lead.setAreaHeight(p.heightTwips);
    lead.setAreaWidth(p.widthTwips);
}

bool AcquireImage(ScanPage& page, const QString& outputName) {
    acquisition::CLead& lead = page.imagingControl();
    const ScanProfile profile = page.scanProfile();
    // Saved so it can be restored after the scan; while the page is scanned, the control does not
    // display it by itself.
    const bool display = lead.autoDisplay();
    lead.setAutoDisplay(false);
    lead.setAppendPages(false);
    lead.setDeviceDialog(false);
    ApplyScanSettings(page);
    lead.setAppName(platform::kAppName.toStdString());
    // The temporary scan file is written while the page arrives where it can
    // be; otherwise after the acquisition, below. A JPEG compressed while the
    // page arrives needs none: the file is then only written should that fail.
    const QString type = page.fileType();
    // The "Doc" picture is written from the held page afterwards, so that case takes neither the
    // temporary scan nor a JPEG spool.
    const bool doc = profile == ScanProfile::File && is(type, "Doc");
    const QString temporary =
        !doc && writesTemporaryScan(profile, type) ? temporaryScanFile(profile) : QString();
    const auto jpeg = doc ? std::nullopt : page.scanJpeg(outputName);
    const std::string jpegPath = jpeg ? QFile::encodeName(jpeg->path).toStdString() : std::string();
    const std::string temporaryPath = QFile::encodeName(temporary).toStdString();
    // At most one of the JPEG and the temporary BMP is spooled. When the JPEG is spooled, the BMP
    // is saved afterwards only if that spool did not finish.
    std::vector<acquisition::Spool> spools;
    if (jpeg)
        spools.push_back({acquisition::SpoolKind::Jpeg, jpegPath, jpeg->quality});
    else if (!temporary.isEmpty())
        spools.push_back({acquisition::SpoolKind::Bmp, temporaryPath});
    const auto write = controlWriteFor(type);
    // An output the control can write while the page arrives is written so.
    const bool ownOutput = !outputName.isEmpty() && profile != ScanProfile::Copy &&
                           profile != ScanProfile::Fax && write;
    // For example "Tga" gets a spool kind for its format at 8 bits or more, while "Jpg" and "Pdf"
    // have no control write and so no output spool.
    const auto outputSpool =
        ownOutput ? acquisition::spoolKindFor(write->formatCode, write->atLeast8) : std::nullopt;
    if (outputSpool) spools.push_back({*outputSpool, QFile::encodeName(outputName).toStdString()});
    lead.setSpools(std::move(spools));
    // The page is kept only when a step after the scan reads it: Copy's
    // print, Fax's picture, the "Doc" picture, a type written from the page
    // after the scan, or no file written while it arrives. The others read
    // the files written while it arrived, and then only the page's size.
    const bool spooledOutput =
        write ? outputSpool.has_value() : jpeg.has_value() || !temporary.isEmpty();
    lead.setHoldPage(profile == ScanProfile::Copy || profile == ScanProfile::Fax || doc ||
                     !spooledOutput);
    // Incremented before the scan, so a release still pending from an earlier page sees a newer
    // number and leaves this page alone.
    const quint64 acquisition = ++acquisitions()[&lead];
    const std::int16_t r = runAcquisition(lead, page.prompts(), page.scanOwner());
    // The release runs only once control has gone back to the event loop, after this function and
    // its caller have read the page.
    if (page.scanOwner()) releaseWhenDone(lead, page.scanOwner(), acquisition);
    // Clears the spools and restores page holding, so later use of the control is not shaped by
    // this scan's choices.
    lead.setSpools({});
    lead.setHoldPage(true);

    if (profile == ScanProfile::Copy) {
        if (r != acquisition::kLeadOk) return false;
        // Brightness from -100 to 100 is scaled by ten for changeIntensity, so 25 gives 250 and 0
        // changes nothing.
        const int amount = page.brightness() * 10;
        if (amount != 0) {
            // Repainting is off during the change, so the page is redrawn once, by refresh().
            lead.setAutoRepaint(false);
            lead.changeIntensity(static_cast<std::int16_t>(amount));
            lead.refresh();
            lead.setAutoRepaint(true);
        }
        lead.setAutoDisplay(display);
        return true;
    }
    lead.setAutoDisplay(display);
    if (r != acquisition::kLeadOk) return false;
    // Fax only needs the held page and writes no file here.
    if (profile == ScanProfile::Fax) return true;

    if (doc) {
        writeDocPicture(lead);
    } else if (!temporary.isEmpty() && !lead.spooled(temporaryPath) &&
               (jpegPath.empty() || !lead.spooled(jpegPath))) {
        lead.save(temporaryPath, fmt::kBmp, lead.bitsPerPixel(), 2, 0);
    }
    return true;
}

qint64 pageBytes(const acquisition::CLead& lead) {
    const imaging::Raster& page = lead.image();
    // Widened to 64 bits before multiplying: a 2480 x 3508 page at 24 bits is 26,099,520 bytes,
    // and larger pages would overflow int.
    return static_cast<qint64>(page.width) * page.height * page.bitsPerPixel / 8;
}

WriteOutcome WriteOutputByType(ScanPage& page, const QString& outputName, const QString& fileType) {
    acquisition::CLead& lead = page.imagingControl();
    const std::string output = QFile::encodeName(outputName).toStdString();
    WriteOutcome outcome;
    if (const auto write = controlWriteFor(fileType)) {
        // Types marked atLeast8 raise a 1-bit or 4-bit page to 8 bits; deeper pages keep their
        // depth.
        std::int16_t bits = lead.bitsPerPixel();
        if (write->atLeast8 && bits < 8) bits = 8;
        if (lead.save(output, write->formatCode, bits, write->quality, 0) != acquisition::kLeadOk)
            outcome = {false, platform::userText(lead.lastProblem()), 0, lead.lastWriteError()};
    } else if (is(fileType, "Jpg") && !output.empty() && lead.spooled(output)) {
        // Compressed while the page arrived.
    } else if (is(fileType, "Jpg") || is(fileType, "Gif")) {
        // A "Jpg" that was not spooled, and a "Gif", are converted from the temporary scan file,
        // which AcquireImage must already have written for this profile.
        const QString source = temporaryScanFile(page.scanProfile());
        const imaging::WriteResult r =
            imaging::ConvertImageFile(QFile::encodeName(source).toStdString(), output,
                                      fileType.toStdString(), page.compressionLevel());
        if (!r) outcome = {false, QString::fromStdString(r.message), 0, r.error};
    }
    // Types the profiles write themselves ("Pdf", "Doc") fall through with ok still set. pageBytes
    // is filled in either way, for reportWriteFailure to pass to WriteFailureCause.
    outcome.pageBytes = pageBytes(lead);
    return outcome;
}

// Keeps files::OutputStage out of the header. The move constructor and destructor are defaulted
// here, where Stage is complete, because unique_ptr needs the complete type.
struct OutputCommit::Stage {
    explicit Stage(const std::string& folder) : stage(folder) {}
    files::OutputStage stage;
};

OutputCommit::OutputCommit(platform::PromptService& prompts, QString planned,
                           std::function<QString()> rename)
    : prompts_(&prompts), planned_(std::move(planned)), rename_(std::move(rename)) {}

OutputCommit::OutputCommit(OutputCommit&&) noexcept = default;
OutputCommit::~OutputCommit() = default;

bool OutputCommit::open(QWidget* owner) {
    const QFileInfo info(planned_);
    // Makes the stage inside the planned file's folder. On failure, the stage's own error text and
    // errno are reported.
    stage_ = std::make_unique<Stage>(QFile::encodeName(info.path()).toStdString());
    if (stage_->stage.open()) return true;
    reportWriteFailure({false, QString::fromLocal8Bit(stage_->stage.error().c_str()), 0,
                        stage_->stage.errorCode()},
                       owner);
    return false;
}

QString OutputCommit::path() const {
    // Empty until open() has made the stage.
    if (!stage_) return {};
    const QByteArray name = QFile::encodeName(QFileInfo(planned_).fileName());
    return QFile::decodeName(QByteArray::fromStdString(stage_->stage.path(name.toStdString())));
}

void OutputCommit::reportWriteFailure(const WriteOutcome& outcome, QWidget* owner) const {
    QString detail = outcome.reason;
    // The writers name the file they wrote; the user knows it by its name.
    const QString staged = path();
    // A writer's message that names the staged path is shown with the planned path instead.
    if (!staged.isEmpty()) detail.replace(staged, planned_);
    // The failing write's own cause; else as the folders show it: the
    // output's, then the temporary scan's (the profiles that convert read
    // one). The folders may no longer show it (the space is free again).
    QString cause = outcome.error != 0
                        ? platform::errorText(outcome.error)
                        : WriteFailureCause(QFileInfo(planned_).path(), outcome.pageBytes);
    // The File profile's temporary scan lies in the same private folder as those of Application 2,
    // Email and OCR, so this one check covers all of them.
    const QString temporary = temporaryScanFile(ScanProfile::File);
    if (cause.isEmpty() && outcome.error == 0 && !temporary.isEmpty()) {
        const QString temporaryCause =
            WriteFailureCause(QFileInfo(temporary).path(), outcome.pageBytes);
        if (!temporaryCause.isEmpty()) cause = temporaryScanMissing(temporary, temporaryCause);
    }
    if (cause.isEmpty() && detail.isEmpty())
        cause = QCoreApplication::translate("profiles::OutputCommit", "The cause is unknown.");
    QString text = cause.isEmpty() ? detail : cause;
    // For example, cause "No space left on device" with detail "write failed" is shown as "No
    // space left on device (write failed)". A detail that already contains the cause is dropped.
    if (!cause.isEmpty() && !detail.isEmpty() && !detail.contains(cause))
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    prompts_->showMessage(QCoreApplication::translate("profiles::OutputCommit",
                                                      "The scan could not be saved as %1.\n%2")
                              .arg(planned_, text),
                          platform::PromptIcon::Exclamation, platform::PromptButtons::Ok, owner);
}

QString OutputCommit::publish(QWidget* owner) {
    if (!stage_) return {};
    const std::string name = QFile::encodeName(QFileInfo(planned_).fileName()).toStdString();
    // If another file took the planned name in the meantime, the stage asks the callback for
    // another name; with no rename_, or an empty answer, that name is empty.
    const bool ok = stage_->stage.publish(
        name, QFile::encodeName(planned_).toStdString(), [this](const std::string&) {
            return QFile::encodeName(rename_ ? rename_() : QString()).toStdString();
        });
    if (ok) return QFile::decodeName(QByteArray::fromStdString(stage_->stage.published()));
    // ENAMETOOLONG gets the names-run-out message instead of the general write-failure report.
    if (stage_->stage.errorCode() == ENAMETOOLONG) {
        ShowNamesRunOut(*prompts_, planned_, owner);
    } else {
        reportWriteFailure({false, QString::fromLocal8Bit(stage_->stage.error().c_str()), 0,
                            stage_->stage.errorCode()},
                           owner);
    }
    return {};
}

}  // namespace profiles
