// The only file that speaks to the scanner interface directly.
#include "acquisition/FrameBuilder.h"
#include "acquisition/RasterOps.h"
#include "acquisition/ScanTypes.h"
#include "acquisition/writers/BmpSpool.h"
#include "acquisition/writers/JpegSpool.h"
#include "acquisition/writers/PngSpool.h"
#include "acquisition/writers/TiffSpool.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>

#include <pthread.h>

namespace acquisition {

namespace {

// The one lock for the scanner interface in this process; scanPage holds it for the whole scan, so
// one Session exists at a time and sane_init and sane_exit never overlap.
std::mutex& saneLock() {
    static std::mutex m;
    return m;
}

// Case-insensitive match of mode names: the lengths must agree first, so "color" matches "Color"
// but "Color " does not; each char goes through unsigned char before tolower.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Body of the throw-away thread in loadThreadExitUnwinder; it ends through pthread_exit at once,
// which is the exit that makes the C library load its unwinder.
void* exitAtOnce(void*) {
    pthread_exit(nullptr);
}

// Backends that run their reader in a thread cancel it asynchronously. The
// first thread exit of a process makes the C library load its unwinder under
// the loader's lock; a cancel landing there leaves that lock held forever.
// One throw-away thread exit up front loads the unwinder before any reader runs.
void loadThreadExitUnwinder() {
    // call_once runs the throw-away thread only for the first Session of the process; if
    // pthread_create fails there is nothing to join and the unwinder is simply not loaded ahead.
    static std::once_flag once;
    std::call_once(once, [] {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, exitAtOnce, nullptr) == 0)
            pthread_join(thread, nullptr);
    });
}

// Owns the interface start and the open device for one scan; destruction cancels, then closes,
// then calls sane_exit, in that order.
class Session {
  public:
    // The comma operator runs loadThreadExitUnwinder before sane_init inside the member
    // initializer, so no backend reader thread can exist yet.
    Session() : status_((loadThreadExitUnwinder(), sane_init(nullptr, nullptr))) {}
    ~Session() {
        if (handle_) {
            // Some backends close their pipe and then cancel their reader
            // thread asynchronously; a cancel that lands while the woken
            // reader allocates on its way out leaves the allocator locked and
            // hangs the process. Give a reader that is finishing its page the
            // moment to end first.
            if (scanning_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // sane_cancel comes before sane_close even when no page is in transfer.
            sane_cancel(handle_);
            sane_close(handle_);
        }
        // sane_exit is paired only with a sane_init that succeeded.
        if (status_ == SANE_STATUS_GOOD) sane_exit();
    }
    // Not copyable, so the handle is cancelled, closed and the interface exited exactly once.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool started() const { return status_ == SANE_STATUS_GOOD; }
    SANE_Handle handle() const { return handle_; }
    SANE_Status open(const std::string& name) { return sane_open(name.c_str(), &handle_); }
    // A page is being transferred (from start until its last frame ended).
    void setScanning(bool on) { scanning_ = on; }

  private:
    SANE_Status status_;
    SANE_Handle handle_ = nullptr;
    bool scanning_ = false;
};

// The device's options, looked up by name each time: setting one may make
// the device rebuild the others.
class Options {
  public:
    // Borrows the handle; the Session must stay alive while an Options is used.
    explicit Options(SANE_Handle h) : h_(h) {}

    // Option 0 holds the number of options, itself included, so the search starts at 1; names
    // match exactly and case-sensitively, and index is written only on a match. Returns null when
    // the count cannot be read.
    const SANE_Option_Descriptor* find(std::string_view name, SANE_Int* index) const {
        SANE_Int count = 0;
        if (sane_control_option(h_, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
            return nullptr;
        for (SANE_Int i = 1; i < count; ++i) {
            const SANE_Option_Descriptor* d = sane_get_option_descriptor(h_, i);
            if (d && d->name && name == d->name) {
                *index = i;
                return d;
            }
        }
        return nullptr;
    }

    // At least one word wide, so the one-word (or array) writes in setNumber and offersWord's
    // single-word assumption fit the option.
    bool usable(const SANE_Option_Descriptor* d) const {
        return d && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap) &&
               d->size >= static_cast<SANE_Int>(sizeof(SANE_Word));
    }

    // A number in the option's unit, moved to the nearest value it offers.
    bool setNumber(std::string_view name, double value, double* actual = nullptr) {
        SANE_Int i;
        const SANE_Option_Descriptor* d = find(name, &i);
        // Only integer and fixed-point options take a number; string, bool and other types make
        // this return false.
        if (!usable(d) || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED)) return false;
        const bool fixed = d->type == SANE_TYPE_FIXED;
        auto toDouble = [&](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
        // Clamp, then snap to the quant grid from lo. Example: range 75..1200, quant 25, value
        // 310: round(235/25)=9, so 75+225=300. The min with hi keeps a rounded-up step from
        // passing the maximum.
        if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            const SANE_Range* r = d->constraint.range;
            const double lo = toDouble(r->min), hi = toDouble(r->max), q = toDouble(r->quant);
            value = std::clamp(value, lo, hi);
            if (q > 0) value = std::min(hi, lo + std::round((value - lo) / q) * q);
        } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            // list[0] is the number of entries. The nearest entry wins and a tie keeps the earlier
            // one; an empty list leaves value unchanged.
            const SANE_Word* list = d->constraint.word_list;
            double best = value, bestGap = INFINITY;
            for (SANE_Word k = 1; k <= list[0]; ++k) {
                const double v = toDouble(list[k]);
                if (std::abs(v - value) < bestGap) {
                    bestGap = std::abs(v - value);
                    best = v;
                }
            }
            value = best;
        }
        // Array options (per-channel resolutions) get the value everywhere.
        std::vector<SANE_Word> words(static_cast<std::size_t>(d->size) / sizeof(SANE_Word),
                                     fixed ? SANE_FIX(value) : SANE_Word(std::lround(value)));
        // The device may take a different value than sent; the read-back below reports what it
        // really took.
        if (sane_control_option(h_, i, SANE_ACTION_SET_VALUE, words.data(), nullptr) !=
            SANE_STATUS_GOOD)
            return false;
        // actual gets the first element read back, or the snapped value when the read fails.
        if (actual) {
            if (sane_control_option(h_, i, SANE_ACTION_GET_VALUE, words.data(), nullptr) ==
                SANE_STATUS_GOOD)
                *actual = toDouble(words[0]);
            else
                *actual = value;
        }
        return true;
    }

    // The range an option offers, for the scan area.
    bool range(std::string_view name, double* lo, double* hi) const {
        // Does not check usable(): an inactive or read-only option still reports its range.
        // Integer bounds are used as raw words.
        SANE_Int i;
        const SANE_Option_Descriptor* d = find(name, &i);
        if (!d || d->constraint_type != SANE_CONSTRAINT_RANGE) return false;
        const bool fixed = d->type == SANE_TYPE_FIXED;
        *lo = fixed ? SANE_UNFIX(d->constraint.range->min) : d->constraint.range->min;
        *hi = fixed ? SANE_UNFIX(d->constraint.range->max) : d->constraint.range->max;
        return true;
    }

    // The first of the candidates that the option's list offers.
    bool setChoice(std::string_view name, std::initializer_list<std::string_view> candidates) {
        SANE_Int i;
        const SANE_Option_Descriptor* d = find(name, &i);
        if (!usable(d) || d->type != SANE_TYPE_STRING ||
            d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
            return false;
        // Candidate order decides, not list order: for candidates {Color, Colour} and a list
        // {Colour, Color}, "Color" is chosen.
        for (std::string_view want : candidates)
            for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s)
                if (sameText(*s, want)) {
                    // The buffer is at least the option's size and zero-filled, so the backend
                    // gets a terminated string padded to the width it reads.
                    std::vector<char> value(std::max<std::size_t>(d->size, std::strlen(*s) + 1), 0);
                    std::memcpy(value.data(), *s, std::strlen(*s));
                    return sane_control_option(h_, i, SANE_ACTION_SET_VALUE, value.data(),
                                               nullptr) == SANE_STATUS_GOOD;
                }
        return false;
    }

    // True for an unconstrained integer option; the range check ignores quant, and a fixed-point
    // option always gives false.
    bool offersWord(std::string_view name, int value) const {
        SANE_Int i;
        const SANE_Option_Descriptor* d = find(name, &i);
        if (!usable(d) || d->type != SANE_TYPE_INT) return false;
        if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            for (SANE_Word k = 1; k <= d->constraint.word_list[0]; ++k)
                if (d->constraint.word_list[k] == value) return true;
            return false;
        }
        if (d->constraint_type == SANE_CONSTRAINT_RANGE)
            return value >= d->constraint.range->min && value <= d->constraint.range->max;
        return true;
    }

    // A device-specific option from its text form; false with why.
    bool setText(const std::string& name, const std::string& text, std::string* why) {
        SANE_Int i;
        const SANE_Option_Descriptor* d = find(name, &i);
        if (!d) {
            *why = "the scanner has no option \"" + name + "\"";
            return false;
        }
        // An inactive or read-only option is skipped as a success, so a request naming one does
        // not stop the scan.
        if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)) return true;
        SANE_Status st = SANE_STATUS_INVAL;
        switch (d->type) {
            case SANE_TYPE_BOOL: {
                // Only exactly "yes", "true" or "1" turn it on; anything else, "Yes" included,
                // turns it off.
                SANE_Bool b = text == "yes" || text == "true" || text == "1";
                st = sane_control_option(h_, i, SANE_ACTION_SET_VALUE, &b, nullptr);
                break;
            }
            case SANE_TYPE_INT:
            case SANE_TYPE_FIXED:
                // Non-numeric text reads as 0 and is then snapped like any number; setNumber looks
                // the option up again and also demands usable().
                st =
                    setNumber(name, std::atof(text.c_str())) ? SANE_STATUS_GOOD : SANE_STATUS_INVAL;
                break;
            case SANE_TYPE_STRING: {
                // Same zero padding as setChoice, so text shorter than the option is still
                // terminated.
                std::vector<char> value(std::max<std::size_t>(d->size, text.size() + 1), 0);
                std::memcpy(value.data(), text.data(), text.size());
                st = sane_control_option(h_, i, SANE_ACTION_SET_VALUE, value.data(), nullptr);
                break;
            }
            case SANE_TYPE_BUTTON:
                st = sane_control_option(h_, i, SANE_ACTION_SET_VALUE, nullptr, nullptr);
                break;
            // Any other type leaves st at INVAL, so the option fails with its name and that status
            // text.
            default:
                break;
        }
        if (st != SANE_STATUS_GOOD) *why = name + ": " + sane_strstatus(st);
        return st == SANE_STATUS_GOOD;
    }

  private:
    SANE_Handle h_;
};

// The device name chosen for the running scan, read by finish so error outcomes carry it; scanPage
// clears it before each device search.
thread_local std::string currentDevice;

// Builds an outcome that is not Ok: no image, and every spooled flag left at its default.
ScanOutcome finish(ScanOutcome::Status status, std::string message, const std::string& title) {
    ScanOutcome out;
    out.deviceName = currentDevice;
    out.status = status;
    out.message = std::move(message);
    out.deviceTitle = title;
    return out;
}

// Only the five frame formats the builder knows are accepted; any other makes the scan fail. lines
// is copied as given, which the SANE standard allows to be -1 when the height is not known ahead.
bool toFrame(const SANE_Parameters& p, FrameParameters* f) {
    switch (p.format) {
        case SANE_FRAME_GRAY:
            f->format = FrameFormat::Gray;
            break;
        case SANE_FRAME_RGB:
            f->format = FrameFormat::Rgb;
            break;
        case SANE_FRAME_RED:
            f->format = FrameFormat::Red;
            break;
        case SANE_FRAME_GREEN:
            f->format = FrameFormat::Green;
            break;
        case SANE_FRAME_BLUE:
            f->format = FrameFormat::Blue;
            break;
        default:
            return false;
    }
    f->lastFrame = p.last_frame;
    f->bytesPerLine = p.bytes_per_line;
    f->pixelsPerLine = p.pixels_per_line;
    f->lines = p.lines;
    f->depth = p.depth;
    return true;
}

// Backends name their modes differently, so each mode tries several names; a choice that no name
// matches is ignored and the device keeps its mode.
void applyMode(Options& options, PixelMode mode, bool* threshold) {
    const std::initializer_list<std::string_view> kColour = {SANE_VALUE_SCAN_MODE_COLOR, "Colour",
                                                             "24bit Color"};
    const std::initializer_list<std::string_view> kGrey = {SANE_VALUE_SCAN_MODE_GRAY, "Grey",
                                                           "Grayscale", "Greyscale"};
    *threshold = false;
    switch (mode) {
        case PixelMode::Colour:
            options.setChoice(SANE_NAME_SCAN_MODE, kColour);
            if (options.offersWord(SANE_NAME_BIT_DEPTH, 8))
                options.setNumber(SANE_NAME_BIT_DEPTH, 8);
            break;
        case PixelMode::Grey:
            options.setChoice(SANE_NAME_SCAN_MODE, kGrey);
            if (options.offersWord(SANE_NAME_BIT_DEPTH, 8))
                options.setNumber(SANE_NAME_BIT_DEPTH, 8);
            break;
        // Line art first; failing that, grey at 1 bit, or grey at 8 bits with *threshold set,
        // which scanPage passes to the FrameBuilder.
        case PixelMode::BlackWhite:
            if (options.setChoice(SANE_NAME_SCAN_MODE,
                                  {SANE_VALUE_SCAN_MODE_LINEART, "Binary", "Black & White"}))
                break;
            options.setChoice(SANE_NAME_SCAN_MODE, kGrey);
            if (options.offersWord(SANE_NAME_BIT_DEPTH, 1)) {
                options.setNumber(SANE_NAME_BIT_DEPTH, 1);
            } else {
                if (options.offersWord(SANE_NAME_BIT_DEPTH, 8))
                    options.setNumber(SANE_NAME_BIT_DEPTH, 8);
                *threshold = true;
            }
            break;
        // None leaves the device's own mode and depth.
        case PixelMode::None:
            break;
    }
}

// Top-left at the start of the bed, the size clamped to what the bed offers.
void applyArea(Options& options, double widthMm, double heightMm) {
    // Example: top-left range 0..215.9 and size 210 gives top-left 0 and bottom-right clamp(210,
    // 0, 215.9) = 210; a size of 500 gives 215.9. A non-positive size, or no range, leaves the
    // side untouched.
    auto side = [&](const char* tl, const char* br, double size) {
        double lo = 0, hi = 0;
        if (size <= 0 || !options.range(tl, &lo, &hi)) return;
        options.setNumber(tl, lo);
        double brLo = 0, brHi = 0;
        if (!options.range(br, &brLo, &brHi)) return;
        options.setNumber(br, std::clamp(lo + size, brLo, brHi));
    };
    side(SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_BR_X, widthMm);
    side(SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_Y, heightMm);
}

// A page the user cancelled is read to its end and dropped: cutting a
// backend's reader off mid-page is what can hang it (see ~Session).
ScanOutcome drainCancelled(SANE_Handle handle, std::vector<SANE_Byte>& buffer,
                           const std::string& title) {
    // Every status but GOOD ends the drain, EOF as well as errors; the data read is thrown away
    // and Cancel is not checked again.
    for (;;) {
        SANE_Int len = 0;
        if (sane_read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &len) !=
            SANE_STATUS_GOOD)
            break;
    }
    return finish(ScanOutcome::Status::Cancelled, {}, title);
}

}  // namespace

ScanOutcome scanPage(const ScanRequest& request, ScanMonitor& monitor) {
    using Status = ScanOutcome::Status;
    // Held until return, so the Session below is destroyed while still serialized.
    std::lock_guard<std::mutex> serial(saneLock());
    Session session;
    if (!session.started())
        return finish(Status::NoDevice, "The scanner interface could not be started.", {});

    // SANE_FALSE asks for network devices as well as local ones; the list stays valid while the
    // Session lives.
    const SANE_Device** devices = nullptr;
    if (sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD) devices = nullptr;
    currentDevice.clear();
    std::string name, title;
    // A device matches when "vendor model" equals sourceName exactly; a missing vendor or model
    // counts as empty text.
    for (const SANE_Device** d = devices; d && *d; ++d) {
        const std::string t =
            std::string((*d)->vendor ? (*d)->vendor : "") + " " + ((*d)->model ? (*d)->model : "");
        if (!request.sourceName.empty() && t == request.sourceName) {
            name = (*d)->name;
            title = t;
            break;
        }
    }
    // When the named device is not listed, or none was named, SANE_DEFAULT_DEVICE is used by its
    // device name (its title is "vendor model" when listed, else the name), and otherwise the
    // first listed device.
    if (name.empty()) {
        const char* preferred = std::getenv("SANE_DEFAULT_DEVICE");
        if (preferred && *preferred) {
            name = preferred;
            title = name;
            for (const SANE_Device** d = devices; d && *d; ++d)
                if (name == (*d)->name) title = std::string((*d)->vendor) + " " + (*d)->model;
        } else if (devices && devices[0]) {
            name = devices[0]->name;
            title = std::string(devices[0]->vendor) + " " + devices[0]->model;
        }
    }
    // The title reported is then the name that was asked for.
    if (name.empty())
        return finish(Status::NoDevice,
                      "No scanner was found. Check that the scanner is connected and switched on.",
                      request.sourceName);

    // Set before opening, so an open failure still reports which device failed.
    currentDevice = name;
    if (SANE_Status st = session.open(name); st != SANE_STATUS_GOOD)
        return finish(Status::DeviceError, sane_strstatus(st), title);

    Options options(session.handle());
    bool threshold = false;
    // Mode goes first: changing it can rebuild the other options, resolution ranges among them.
    applyMode(options, request.mode, &threshold);
    double dpi = request.resolution;
    // A device without a single resolution option gets X and Y separately; dpi is then the X value
    // read back, and stays as requested if neither can be set.
    if (request.resolution > 0 &&
        !options.setNumber(SANE_NAME_SCAN_RESOLUTION, request.resolution, &dpi)) {
        options.setNumber(SANE_NAME_SCAN_X_RESOLUTION, request.resolution, &dpi);
        options.setNumber(SANE_NAME_SCAN_Y_RESOLUTION, request.resolution);
    }
    // The area goes after mode and resolution, which may change its ranges.
    applyArea(options, request.widthMm, request.heightMm);
    // Device options come last, so they override the settings above; the first one that fails ends
    // the scan before any page starts.
    for (const auto& [key, value] : request.deviceOptions) {
        std::string why;
        if (!options.setText(key, value, &why)) return finish(Status::Failed, why, title);
    }
    // With no resolution asked for, dpi becomes the device's current one; if it cannot be read,
    // dpi stays at the requested value of zero or less.
    if (request.resolution <= 0) {
        SANE_Int i;
        const SANE_Option_Descriptor* d = options.find(SANE_NAME_SCAN_RESOLUTION, &i);
        SANE_Word w = 0;
        if (d && sane_control_option(session.handle(), i, SANE_ACTION_GET_VALUE, &w, nullptr) ==
                     SANE_STATUS_GOOD)
            dpi = d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : w;
    }

    FrameBuilder builder(threshold);
    // Rounded dpi, used for both axes of every spool and of the taken image.
    const int dots = static_cast<int>(std::lround(dpi));
    std::unique_ptr<BmpSpool> spool;
    std::unique_ptr<TiffSpool> tiffSpool;
    std::unique_ptr<JpegSpool> jpegSpool;
    std::unique_ptr<PngSpool> pngSpool;
    std::unique_ptr<BmpSpool> bmpSpool;
    // Small enough to stay in the cache between the read and the copy into the page.
    std::vector<SANE_Byte> buffer(64 << 10);
    try {
        // One pass per frame: a device that sends red, green and blue as separate frames starts
        // each one with sane_start.
        for (;;) {
            if (monitor.cancelRequested()) return finish(Status::Cancelled, {}, title);
            // Marked before sane_start, so any return from here on makes ~Session wait before
            // cancelling.
            session.setScanning(true);
            SANE_Status st = sane_start(session.handle());
            if (st == SANE_STATUS_CANCELLED) return finish(Status::Cancelled, {}, title);
            if (st != SANE_STATUS_GOOD)
                return finish(Status::DeviceError, sane_strstatus(st), title);
            SANE_Parameters p{};
            FrameParameters frame;
            if (sane_get_parameters(session.handle(), &p) != SANE_STATUS_GOOD ||
                !toFrame(p, &frame))
                return finish(Status::Failed,
                              "The scanner sent a kind of image this program cannot read.", title);
            if (!builder.beginFrame(frame)) return finish(Status::Failed, builder.error(), title);
            // Only a single-pass page of known height whose depth is final.
            if (!spool && !tiffSpool && !jpegSpool && !pngSpool && !bmpSpool && frame.lastFrame &&
                frame.lines > 0 &&
                (request.mode != PixelMode::BlackWhite || builder.bitsPerPixel() == 1)) {
                // Spools begin once, on the first frame that qualifies, each sized width by
                // frame.lines at the builder's depth. In black-and-white mode they begin only when
                // the builder already yields 1-bit rows.
                const int bits = builder.bitsPerPixel();
                if (!request.spoolBitmap.empty())
                    spool = std::make_unique<BmpSpool>(request.spoolBitmap, builder.width(),
                                                       frame.lines, bits, dots, dots);
                if (!request.spoolTiff.empty())
                    tiffSpool = std::make_unique<TiffSpool>(request.spoolTiff, builder.width(),
                                                            frame.lines, bits, dots, dots);
                if (!request.spoolJpeg.empty())
                    jpegSpool =
                        std::make_unique<JpegSpool>(request.spoolJpeg, builder.width(), frame.lines,
                                                    bits, dots, dots, request.spoolJpegQuality);
                if (!request.spoolPng.empty())
                    pngSpool = std::make_unique<PngSpool>(request.spoolPng, builder.width(),
                                                          frame.lines, bits, dots, dots);
                if (!request.spoolBmp.empty())
                    bmpSpool = std::make_unique<BmpSpool>(request.spoolBmp, builder.width(),
                                                          frame.lines, bits, dots, dots);
                // Only spools reporting ok() are given rows; the observer captures raw pointers,
                // so the unique_ptrs must outlive the builder's use of it.
                BmpSpool* bmp = spool && spool->ok() ? spool.get() : nullptr;
                TiffSpool* tiff = tiffSpool && tiffSpool->ok() ? tiffSpool.get() : nullptr;
                JpegSpool* jpeg = jpegSpool && jpegSpool->ok() ? jpegSpool.get() : nullptr;
                PngSpool* png = pngSpool && pngSpool->ok() ? pngSpool.get() : nullptr;
                BmpSpool* bmpOut = bmpSpool && bmpSpool->ok() ? bmpSpool.get() : nullptr;
                // No observer is set when no spool is ready.
                if (bmp || tiff || jpeg || png || bmpOut)
                    builder.setRowObserver(
                        [bmp, tiff, jpeg, png, bmpOut](int y, const std::uint8_t* row) {
                            if (bmp) bmp->putRow(y, row);
                            if (tiff) tiff->putRow(y, row);
                            if (jpeg) jpeg->putRow(y, row);
                            if (png) png->putRow(y, row);
                            if (bmpOut) bmpOut->putRow(y, row);
                        });
            }
            for (;;) {
                // Cancel is checked before every read; the page is drained rather than cut off.
                if (monitor.cancelRequested())
                    return drainCancelled(session.handle(), buffer, title);
                SANE_Int len = 0;
                st = sane_read(session.handle(), buffer.data(),
                               static_cast<SANE_Int>(buffer.size()), &len);
                if (st == SANE_STATUS_EOF) break;
                if (st == SANE_STATUS_CANCELLED) return finish(Status::Cancelled, {}, title);
                if (st != SANE_STATUS_GOOD)
                    return finish(Status::DeviceError, sane_strstatus(st), title);
                // A GOOD read with zero bytes is passed on as an empty chunk.
                builder.add(buffer.data(), static_cast<std::size_t>(len));
                monitor.progress(builder.receivedBytes(), builder.expectedBytes());
            }
            // An incomplete page after a frame loops back to start the next frame; scanning stays
            // true between frames.
            if (!builder.endFrame()) return finish(Status::Failed, builder.error(), title);
            if (builder.complete()) {
                session.setScanning(false);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // An allocation failure anywhere in the transfer becomes Failed with SANE's no-memory
        // text; the spools are destroyed without commit.
        return finish(Status::Failed, sane_strstatus(SANE_STATUS_NO_MEM), title);
    }

    ScanOutcome out;
    out.status = Status::Ok;
    out.deviceTitle = title;
    out.deviceName = name;
    out.image = builder.take(dots, dots);
    // Each flag is true only when its spool was created and commit() succeeded.
    out.spooled = spool && spool->commit();
    out.tiffSpooled = tiffSpool && tiffSpool->commit();
    out.jpegSpooled = jpegSpool && jpegSpool->commit();
    out.pngSpooled = pngSpool && pngSpool->commit();
    out.bmpSpooled = bmpSpool && bmpSpool->commit();
    // Black-and-white pages that arrived deeper than 1 bit are reduced after the spools were
    // committed, so those spools stayed unbegun for this page.
    if (request.mode == PixelMode::BlackWhite && out.image.bitsPerPixel != 1)
        out.image = convertDepth(out.image, 1);
    return out;
}

}  // namespace acquisition
