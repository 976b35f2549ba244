/*
 * Implements the imaging control's operations over one held Raster and a stored ScanRequest.
 * acquire() copies the request, adds the source name and the scan area in millimetres, runs
 * scanPage(), and keeps the image plus the spool files actually written while the page arrived.
 * save() first looks in that list and returns at once for a matching path and kind. Otherwise it
 * converts the depth as needed and dispatches by format code to the imaging library's writers or
 * to this program's own writers through a FileSink. Every change to the held image clears the
 * spool list, and failing methods store their message through fail().
 */
#include "acquisition/CLead.h"

#include "acquisition/PageMemory.h"
#include "acquisition/RasterOps.h"
#include "acquisition/writers/Writers.h"
#include "imaging/Encoders.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

namespace acquisition {

namespace {
// There are 1440 twips and 25.4 mm per inch, so 12240 twips (8.5 in) gives 215.9 mm.
constexpr double kMmPerTwip = 25.4 / 1440.0;

// Opens a FileSink, runs the writer into it and commits; the first step that fails stops the
// chain, and its error text and code become the result.
imaging::WriteResult writeOwn(const imaging::Raster& image, const std::string& path,
                              bool (*writer)(const imaging::Raster&, FileSink&)) {
    FileSink sink(path);
    if (!sink.open() || !writer(image, sink) || !sink.commit())
        return {false, sink.error(), sink.errorCode()};
    return {true, {}};
}
}  // namespace

// Stores the message for lastError() and passes the code through, so callers can write return
// fail(...).
std::int16_t CLead::fail(std::int16_t code, resources::UserText message) {
    lastError_ = std::move(message);
    return code;
}

void CLead::setEnabled(bool on) {
    // The worker is readied only on a change from off to on, so enabling twice does not prepare it
    // again.
    if (on && !enabled_) prepareScanWorker();
    enabled_ = on;
}

void CLead::setPixelMode(int mode) {
    // 0, 1 and 2 map directly onto PixelMode; any other number becomes PixelMode::None.
    request_.mode = mode >= 0 && mode <= 2 ? static_cast<PixelMode>(mode) : PixelMode::None;
}

void CLead::setDeviceOption(const std::string& name, const std::string& value) {
    // Keeps one entry per name: an existing name gets the new value in place, and a new name is
    // appended, so the order of first setting is kept.
    for (auto& option : request_.deviceOptions)
        if (option.first == name) {
            option.second = value;
            return;
        }
    request_.deviceOptions.emplace_back(name, value);
}

int CLead::jpegQuality(int factor) {
    if (factor < 2 || factor > 255) return 75;
    // Maps the factor linearly onto 100..1: factor 2 gives 100, 255 gives 1, and 128 gives 100 -
    // 126*99/253 = 50.7, rounded to 51.
    return static_cast<int>(std::lround(100.0 - (factor - 2) * 99.0 / 253.0));
}

std::int16_t CLead::changeIntensity(std::int16_t amount) {
    lastError_ = {};
    if (!holdsPixels())
        return fail(kLeadNoImage, HOTKEY_TRANSLATE_NOOP("UserText", "There is no image."));
    acquisition::changeIntensity(image_, amount);
    // The spooled files now hold the old pixels, so a later save() must write them again.
    forgetWritten();
    if (autoRepaint_ && repaint_) repaint_();
    return kLeadOk;
}

void CLead::releaseImage() {
    // Checked before the reset, so memory is given back only when pixels were actually held.
    const bool held = !image_.pixels.empty();
    image_ = {};
    forgetWritten();
    if (held) pagememory::giveBack();
}

bool CLead::spooled(const std::string& path) const {
    return std::any_of(written_.begin(), written_.end(),
                       [&](const Spool& s) { return s.path == path; });
}

std::int16_t CLead::refresh() {
    if (repaint_) repaint_();
    return kLeadOk;
}

std::int16_t CLead::acquire(ScanMonitor& monitor) {
    lastError_ = {};
    forgetWritten();
    // The old page goes first, so two pages are never held at once.
    releaseImage();
    // A copy, so the source name and area of this call never end up stored in request_.
    ScanRequest request = request_;
    request.sourceName = sourceName_;
    // Zero or negative twips send 0 mm.
    request.widthMm = areaTwips_.first > 0 ? areaTwips_.first * kMmPerTwip : 0;
    request.heightMm = areaTwips_.second > 0 ? areaTwips_.second * kMmPerTwip : 0;
    ScanOutcome outcome;
    try {
        outcome = scanPage(request, monitor);
    } catch (const std::bad_alloc&) {
        return fail(kLeadScanFailed, HOTKEY_TRANSLATE_NOOP("UserText", "Out of memory"));
    } catch (const std::exception& e) {
        return fail(kLeadScanFailed, resources::UserText(e.what()));
    }
    // Recorded before the status is looked at, so the device title is known even after a failure.
    deviceTitle_ = outcome.deviceTitle;
    deviceName_ = outcome.deviceName;
    using Status = ScanOutcome::Status;
    switch (outcome.status) {
        case Status::Ok:
            image_ = std::move(outcome.image);
            // Only spools the outcome marks as written are remembered; an outcome with fewer flags
            // than requests counts the rest as not written.
            for (std::size_t i = 0; i < request.spools.size(); ++i)
                if (i < outcome.spooled.size() && outcome.spooled[i])
                    written_.push_back(request.spools[i]);
            return kLeadOk;
        case Status::Cancelled:
            // A cancel leaves lastError() empty.
            return fail(kLeadCancelled, {});
        case Status::NoDevice:
            return fail(kLeadNoDevice, outcome.problem);
        case Status::DeviceError:
            return fail(kLeadDeviceError, outcome.problem);
        case Status::Failed:
            break;
    }
    return fail(kLeadScanFailed, outcome.problem);
}

std::int16_t CLead::save(const std::string& path, std::int16_t formatCode,
                         std::int16_t bitsPerPixel, std::int16_t quality, std::int16_t multipage) {
    (void)multipage;
    lastError_ = {};
    lastWriteError_ = 0;
    if (!hasImage())
        return fail(kLeadNoImage, HOTKEY_TRANSLATE_NOOP("UserText", "There is no image to save."));
    int bits = bitsPerPixel == 0 ? image_.bitsPerPixel : bitsPerPixel;
    if (bits != 1 && bits != 8 && bits != 24)
        return fail(kLeadBadArgument,
                    {HOTKEY_TRANSLATE_NOOP("UserText", "Unsupported bits per pixel: %1"),
                     {std::to_string(bits)}});
    // Written while the page arrived, byte for byte what would be written now.
    if (const auto kind = spoolKindFor(formatCode, bits, image_.bitsPerPixel)) {
        // The lookup uses the requested depth, before a 1-bit JPEG is raised to 8. A match is
        // removed, so a second save() to the same path writes the file anew, which needs held
        // pixels.
        const auto written = std::find_if(written_.begin(), written_.end(), [&](const Spool& s) {
            return s.kind == *kind && s.path == path;
        });
        if (written != written_.end()) {
            written_.erase(written);
            return kLeadOk;
        }
    }
    // Only the files written while the page arrived have it.
    if (!holdsPixels())
        return fail(kLeadWriteFailed,
                    HOTKEY_TRANSLATE_NOOP("UserText", "There is no image to save."));
    // JPEG has no bilevel form.
    if (formatCode == format::kJpeg && bits == 1) bits = 8;

    imaging::Raster converted;
    // Converts only when the depth differs; otherwise the reference points straight at the held
    // image.
    const bool convert = bits != image_.bitsPerPixel;
    if (convert) converted = convertDepth(image_, bits);
    const imaging::Raster& image = convert ? converted : image_;
    std::string why;
    // fitsFormat() may reject the image for this format, giving its reason as the message.
    if (!fitsFormat(image, formatCode, &why)) return fail(kLeadBadArgument, why.c_str());

    imaging::WriteResult result;
    // PCX, TGA, WMF and EMF go through this program's own writers and a FileSink; TIFF, BMP, JPEG
    // and PNG go through the imaging library.
    switch (formatCode) {
        case format::kPcx:
            result = writeOwn(image, path, writePcx);
            break;
        case format::kTiff:
            result = imaging::writeTiff(image, path);
            break;
        case format::kTga:
            result = writeOwn(image, path, writeTga);
            break;
        case format::kBmp:
            result = imaging::writeBmp(image, path);
            break;
        case format::kJpeg:
            // Only JPEG uses quality, as a factor turned into 1..100 by jpegQuality().
            result = imaging::writeJpeg(image, path, jpegQuality(quality));
            break;
        case format::kWmf:
            result = writeOwn(image, path, writeWmf);
            break;
        case format::kPng:
            result = imaging::writePng(image, path);
            break;
        case format::kEmf:
            result = writeOwn(image, path, writeEmf);
            break;
        default:
            return fail(kLeadBadArgument,
                        {HOTKEY_TRANSLATE_NOOP("UserText", "Unknown file type code %1"),
                         {std::to_string(formatCode)}});
    }
    if (!result) {
        // The errno of the failed write, readable through lastWriteError().
        lastWriteError_ = result.error;
        return fail(kLeadWriteFailed, result.message.c_str());
    }
    return kLeadOk;
}

std::int16_t CLead::draw(DrawTarget& target, float left, float top, float width,
                         float height) const {
    // Leaves lastError() untouched; a page that was spooled but not kept cannot be drawn.
    if (!holdsPixels()) return kLeadNoImage;
    target.drawRaster(image_, left, top, width, height);
    return kLeadOk;
}

}  // namespace acquisition
