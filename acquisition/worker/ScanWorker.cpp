// The scan worker: the only code that speaks to the scanner interface. It
// runs in a process of its own, one per acquisition (see WorkerProcess),
// writes the page's bytes as the device sends them into the shared page
// file and reports frames, progress and the end over its report socket.

#include "acquisition/FrameBuilder.h"
#include "acquisition/ScanTypes.h"
#include "acquisition/worker/DeviceChoice.h"
#include "acquisition/worker/DeviceTitle.h"
#include "acquisition/worker/Protocol.h"
#include "acquisition/worker/Worker.h"
#include "resources/UserText.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace acquisition::worker {

namespace {

using wire::Msg;
using Status = ScanOutcome::Status;

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The scanner interface's status in its own English words, marked so that
// the program says them in the user's language (the interface itself would
// speak the worker's locale, which need not be the program's language).
resources::UserText statusText(SANE_Status status) {
    switch (status) {
        case SANE_STATUS_UNSUPPORTED:
            return HOTKEY_TRANSLATE_NOOP("UserText", "Operation not supported");
        case SANE_STATUS_CANCELLED:
            return HOTKEY_TRANSLATE_NOOP("UserText", "Operation was cancelled");
        case SANE_STATUS_DEVICE_BUSY:
            return HOTKEY_TRANSLATE_NOOP("UserText", "Device busy");
        case SANE_STATUS_INVAL:
            return HOTKEY_TRANSLATE_NOOP("UserText", "Invalid argument");
        case SANE_STATUS_EOF:
            return HOTKEY_TRANSLATE_NOOP("UserText", "End of file reached");
        case SANE_STATUS_JAMMED:
            return HOTKEY_TRANSLATE_NOOP("UserText", "Document feeder jammed");
        case SANE_STATUS_NO_DOCS:
            return HOTKEY_TRANSLATE_NOOP("UserText", "Document feeder out of documents");
        case SANE_STATUS_COVER_OPEN:
            return HOTKEY_TRANSLATE_NOOP("UserText", "Scanner cover is open");
        case SANE_STATUS_IO_ERROR:
            return HOTKEY_TRANSLATE_NOOP("UserText", "Error during device I/O");
        case SANE_STATUS_NO_MEM:
            return HOTKEY_TRANSLATE_NOOP("UserText", "Out of memory");
        case SANE_STATUS_ACCESS_DENIED:
            return HOTKEY_TRANSLATE_NOOP("UserText", "Access to resource has been denied");
        default:
            return {HOTKEY_TRANSLATE_NOOP("UserText", "The scanner reported status %1."),
                    {std::to_string(status)}};
    }
}

// The device's options, looked up by name each time: setting one may make
// the device rebuild the others.
class Options {
  public:
    explicit Options(SANE_Handle h) : h_(h) {}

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

    bool usable(const SANE_Option_Descriptor* d) const {
        return d && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap) &&
               d->size >= static_cast<SANE_Int>(sizeof(SANE_Word));
    }

    // A number in the option's unit, moved to the nearest value it offers.
    bool setNumber(std::string_view name, double value, double* actual = nullptr) {
        SANE_Int i;
        const SANE_Option_Descriptor* d = find(name, &i);
        if (!usable(d) || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED)) return false;
        const bool fixed = d->type == SANE_TYPE_FIXED;
        auto toDouble = [&](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
        if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            const SANE_Range* r = d->constraint.range;
            const double lo = toDouble(r->min), hi = toDouble(r->max), q = toDouble(r->quant);
            value = std::clamp(value, lo, hi);
            if (q > 0) value = std::min(hi, lo + std::round((value - lo) / q) * q);
        } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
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
        if (sane_control_option(h_, i, SANE_ACTION_SET_VALUE, words.data(), nullptr) !=
            SANE_STATUS_GOOD)
            return false;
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
        for (std::string_view want : candidates)
            for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s)
                if (sameText(*s, want)) {
                    std::vector<char> value(std::max<std::size_t>(d->size, std::strlen(*s) + 1), 0);
                    std::memcpy(value.data(), *s, std::strlen(*s));
                    return sane_control_option(h_, i, SANE_ACTION_SET_VALUE, value.data(),
                                               nullptr) == SANE_STATUS_GOOD;
                }
        return false;
    }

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
    bool setText(const std::string& name, const std::string& text, resources::UserText* why) {
        SANE_Int i;
        const SANE_Option_Descriptor* d = find(name, &i);
        if (!d) {
            *why = {HOTKEY_TRANSLATE_NOOP("UserText", "The scanner has no setting %1."), {name}};
            return false;
        }
        if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)) return true;
        SANE_Status st = SANE_STATUS_INVAL;
        switch (d->type) {
            case SANE_TYPE_BOOL: {
                SANE_Bool b = text == "yes" || text == "true" || text == "1";
                st = sane_control_option(h_, i, SANE_ACTION_SET_VALUE, &b, nullptr);
                break;
            }
            case SANE_TYPE_INT:
            case SANE_TYPE_FIXED:
                st =
                    setNumber(name, std::atof(text.c_str())) ? SANE_STATUS_GOOD : SANE_STATUS_INVAL;
                break;
            case SANE_TYPE_STRING: {
                std::vector<char> value(std::max<std::size_t>(d->size, text.size() + 1), 0);
                std::memcpy(value.data(), text.data(), text.size());
                st = sane_control_option(h_, i, SANE_ACTION_SET_VALUE, value.data(), nullptr);
                break;
            }
            case SANE_TYPE_BUTTON:
                st = sane_control_option(h_, i, SANE_ACTION_SET_VALUE, nullptr, nullptr);
                break;
            default:
                break;
        }
        if (st != SANE_STATUS_GOOD)
            *why = {HOTKEY_TRANSLATE_NOOP("UserText", "The scanner refused the setting %1."),
                    {name}};
        return st == SANE_STATUS_GOOD;
    }

  private:
    SANE_Handle h_;
};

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
        case PixelMode::None:
            break;
    }
}

// Top-left at the start of the bed, the size clamped to what the bed offers.
void applyArea(Options& options, double widthMm, double heightMm) {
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

// The open device, shared with the thread that takes Cancel.
struct Device {
    std::mutex lock;
    SANE_Handle handle = nullptr;
    std::atomic<bool> cancelled{false};

    void cancel() {
        cancelled = true;
        std::lock_guard<std::mutex> hold(lock);
        if (handle) sane_cancel(handle);
    }
};

// The device is closed, so the scanner is left at rest; the library itself
// is left to the process's end: a backend's cancelled reader thread may
// have died holding the loader's lock that unloading it would wait for.
[[noreturn]] void end(Device& device) {
    {
        std::lock_guard<std::mutex> hold(device.lock);
        if (device.handle) {
            sane_cancel(device.handle);
            sane_close(device.handle);
            device.handle = nullptr;
        }
    }
    std::_Exit(0);
}

[[noreturn]] void done(Device& device, ScanOutcome::Status status,
                       const resources::UserText& problem) {
    wire::Encoder e;
    wire::encodeText(e.i64(static_cast<int>(status)), problem);
    wire::send(wire::kReportFd, Msg::Done, e.bytes());
    end(device);
}

// The page file's ring, as the writing side.
class Page {
  public:
    // The program has allocated the file at its full size; mapped with its
    // pages in place, the page arrives without a fault.
    bool map() {
        void* p = ::mmap(nullptr, kPageMapBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                         wire::kPageFd, 0);
        if (p == MAP_FAILED) return false;
        base_ = static_cast<std::uint8_t*>(p);
        header_ = reinterpret_cast<PageHeader*>(base_);
        return true;
    }
    // Sized once, from the first frame (0: its size is unknown).
    void size(std::uint64_t frameBytes) {
        if (ring_) return;
        const std::uint64_t ring =
            frameBytes ? (frameBytes + kRingMin - 1) / kRingMin * kRingMin : kRingMax;
        ring_ = std::clamp(ring, kRingMin, kRingMax);
    }
    std::uint64_t ring() const { return ring_; }
    // Bytes that may be written at offset in one piece, once the program has
    // read enough; 0 when stop() said so first.
    template <typename Stop>
    std::uint64_t room(std::uint64_t offset, Stop stop) {
        for (;;) {
            const std::uint32_t seen = header_->wakes.load();
            const std::uint64_t used = offset - header_->consumed.load();
            if (used < ring_) return std::min(ring_ - used, ring_ - offset % ring_);
            if (stop()) return 0;
            header_->waiting = 1;
            if (offset - header_->consumed.load() >= ring_) waitForWake(&header_->wakes, seen, 100);
            header_->waiting = 0;
        }
    }
    std::uint8_t* at(std::uint64_t offset) const {
        return base_ + kPageHeaderBytes + offset % ring_;
    }

  private:
    std::uint8_t* base_ = nullptr;
    PageHeader* header_ = nullptr;
    std::uint64_t ring_ = 0;
};

// The threads of this process.
std::size_t threadCount() {
    std::size_t count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') ++count;
        closedir(tasks);
    }
    return count;
}

// A backend that reads in a thread of its own cancels that thread when the
// frame's end is read. A thread cancelled while it frees its buffer on the
// way out dies holding the allocator's lock, and the worker hangs. So once
// the frame's last bytes are in, the end is read after the reader has left,
// or after a short while for a backend whose reader stays.
void awaitThreads(std::size_t count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (threadCount() > count && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The request, read from the program; none when it sent something else or
// went away.
std::optional<ScanRequest> receiveRequest(wire::Inbox& inbox) {
    Msg type{};
    std::string payload;
    while (!inbox.next(&type, &payload))
        if (inbox.fill() != wire::Inbox::Fill::Data) return std::nullopt;
    bool ok = false;
    ScanRequest request = decodeRequest(payload, &ok);
    if (type != Msg::ScanRequest || !ok) return std::nullopt;
    return request;
}

// Cancel may come at any time; the program's end ends the worker.
void listenForCancel(wire::Inbox inbox, Device& device) {
    std::thread([inbox, &device]() mutable {
        Msg t{};
        std::string p;
        for (;;) {
            while (inbox.next(&t, &p))
                if (t == Msg::Cancel) device.cancel();
            if (inbox.fill() != wire::Inbox::Fill::Data) std::_Exit(3);
        }
    }).detach();
}

// The device that answered to the description before is opened by its
// name: listing the devices loads every backend, some of which search the
// network. Only when it does not open are they listed.
DeviceChoice findDevice(const ScanRequest& request, SANE_Handle* opened) {
    if (!request.knownDevice.empty() && !request.sourceName.empty() &&
        sane_open(request.knownDevice.c_str(), opened) == SANE_STATUS_GOOD)
        return {request.knownDevice, request.sourceName};
    if (*opened) return {};  // a failed open that left a handle names no device
    const SANE_Device** devices = nullptr;
    if (sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD) devices = nullptr;
    std::vector<ListedDevice> listed;
    for (const SANE_Device** d = devices; d && *d; ++d)
        listed.push_back({(*d)->name, deviceTitle(*d)});
    return chooseDevice(listed, request.sourceName, std::getenv("SANE_DEFAULT_DEVICE"));
}

// Opens the device asked for, after telling the program which it is, and
// shares it with the thread that takes Cancel.
SANE_Handle openDevice(Device& device, const ScanRequest& request) {
    SANE_Handle h = nullptr;
    const DeviceChoice choice = findDevice(request, &h);
    if (choice.name.empty())
        done(device, Status::NoDevice,
             HOTKEY_TRANSLATE_NOOP(
                 "UserText",
                 "No scanner was found. Check that the scanner is connected and switched on."));
    wire::send(wire::kReportFd, Msg::Device,
               wire::Encoder().str(choice.name).str(choice.title).bytes());
    // Opened outside the lock: done() takes it to close the device.
    if (SANE_Status st = h ? SANE_STATUS_GOOD : sane_open(choice.name.c_str(), &h);
        st != SANE_STATUS_GOOD)
        done(device, Status::DeviceError, statusText(st));
    std::lock_guard<std::mutex> hold(device.lock);
    device.handle = h;
    return h;
}

// The device's own resolution, read back when the request leaves it.
void readResolution(Options& options, SANE_Handle handle, double* dpi) {
    SANE_Int i;
    const SANE_Option_Descriptor* d = options.find(SANE_NAME_SCAN_RESOLUTION, &i);
    SANE_Word w = 0;
    if (d && sane_control_option(handle, i, SANE_ACTION_GET_VALUE, &w, nullptr) == SANE_STATUS_GOOD)
        *dpi = d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : w;
}

// Sets the options the request asks for and tells the program the
// resolution and whether grey is thresholded here.
void applyRequest(Device& device, SANE_Handle handle, const ScanRequest& request) {
    Options options(handle);
    bool threshold = false;
    applyMode(options, request.mode, &threshold);
    double dpi = request.resolution;
    if (request.resolution > 0 &&
        !options.setNumber(SANE_NAME_SCAN_RESOLUTION, request.resolution, &dpi)) {
        options.setNumber(SANE_NAME_SCAN_X_RESOLUTION, request.resolution, &dpi);
        options.setNumber(SANE_NAME_SCAN_Y_RESOLUTION, request.resolution);
    }
    applyArea(options, request.widthMm, request.heightMm);
    for (const auto& [key, value] : request.deviceOptions) {
        resources::UserText why;
        if (!options.setText(key, value, &why)) done(device, Status::Failed, why);
    }
    if (request.resolution <= 0) readResolution(options, handle, &dpi);
    wire::send(wire::kReportFd, Msg::Ready, wire::Encoder().f64(dpi).i64(threshold).bytes());
}

// Reads the page's frames into the page file's ring as the device sends
// them, and reports them.
class PageReader {
  public:
    PageReader(Device& device, SANE_Handle handle, Page& page)
        : device_(device), handle_(handle), page_(page) {}
    [[noreturn]] void run();

  private:
    using Clock = std::chrono::steady_clock;
    // Larger than the device's own pipe, so each read takes all it has.
    static constexpr std::uint64_t kChunk = 256u << 10;
    // Rows are reported in batches: each report wakes the program. A batch
    // is sent once it is this large or this old, before the worker waits
    // for room, and at the end of a frame.
    static constexpr std::uint64_t kReportBytes = 128u << 10;
    static constexpr auto kReportAge = std::chrono::milliseconds(5);

    std::uint64_t startFrame(SANE_Parameters* p);
    void readFrame(std::uint64_t frameBytes);
    std::uint64_t nextRead(std::uint64_t frameStart, std::uint64_t frameBytes);
    bool report();
    bool reportDue() const {
        return offset_ - reported_ >= kReportBytes || Clock::now() - lastReport_ >= kReportAge;
    }

    Device& device_;
    SANE_Handle handle_;
    Page& page_;
    std::uint64_t offset_ = 0;
    std::uint64_t reported_ = 0;
    Clock::time_point lastReport_ = Clock::now();
    const std::size_t threadsBeforeScan_ = threadCount();
};

void PageReader::run() {
    for (;;) {
        if (device_.cancelled) done(device_, Status::Cancelled, {});
        const SANE_Status st = sane_start(handle_);
        if (st == SANE_STATUS_CANCELLED || device_.cancelled) done(device_, Status::Cancelled, {});
        if (st != SANE_STATUS_GOOD) done(device_, Status::DeviceError, statusText(st));
        SANE_Parameters p{};
        readFrame(startFrame(&p));
        if (!wire::send(wire::kReportFd, Msg::FrameEnd)) end(device_);
        if (p.last_frame) break;
    }
    done(device_, Status::Ok, {});
}

// Reports the frame the device has started; its size in bytes, 0 when
// unknown.
std::uint64_t PageReader::startFrame(SANE_Parameters* p) {
    FrameParameters frame;
    if (sane_get_parameters(handle_, p) != SANE_STATUS_GOOD || !toFrame(*p, &frame))
        done(device_, Status::Failed,
             HOTKEY_TRANSLATE_NOOP("UserText",
                                   "The scanner sent a kind of image this program cannot read."));
    std::uint64_t frameBytes = 0;
    if (p->lines > 0 && p->bytes_per_line > 0)
        frameBytes = static_cast<std::uint64_t>(p->bytes_per_line) * p->lines;
    page_.size(frameBytes);
    wire::Encoder e;
    e.i64(static_cast<int>(frame.format))
        .i64(frame.lastFrame)
        .i64(frame.bytesPerLine)
        .i64(frame.pixelsPerLine)
        .i64(frame.lines)
        .i64(frame.depth)
        .i64(static_cast<std::int64_t>(offset_))
        .i64(static_cast<std::int64_t>(page_.ring()));
    if (!wire::send(wire::kReportFd, Msg::Frame, e.bytes())) end(device_);
    return frameBytes;
}

void PageReader::readFrame(std::uint64_t frameBytes) {
    const std::uint64_t frameStart = offset_;
    for (;;) {
        const std::uint64_t want = nextRead(frameStart, frameBytes);
        if (want == 0) done(device_, Status::Cancelled, {});
        if (frameBytes > 0 && offset_ - frameStart == frameBytes) {
            // The frame is all here: the program has it before the driver
            // is asked for its end, which is where a driver wedges if it
            // wedges at all.
            if (!report()) end(device_);
            awaitThreads(threadsBeforeScan_);
        }
        SANE_Int len = 0;
        const SANE_Status st =
            sane_read(handle_, page_.at(offset_), static_cast<SANE_Int>(want), &len);
        if (device_.cancelled) done(device_, Status::Cancelled, {});
        if (st == SANE_STATUS_EOF) {
            if (!report()) end(device_);
            return;
        }
        if (st == SANE_STATUS_CANCELLED) done(device_, Status::Cancelled, {});
        if (st != SANE_STATUS_GOOD) done(device_, Status::DeviceError, statusText(st));
        if (len <= 0) continue;
        offset_ += static_cast<std::uint64_t>(len);
        if (reportDue() && !report()) end(device_);
    }
}

// What the frame still brings (a device may send more than its word), as
// far as the ring has room; 0 when Cancel came while waiting for room.
std::uint64_t PageReader::nextRead(std::uint64_t frameStart, std::uint64_t frameBytes) {
    std::uint64_t want = kChunk;
    if (frameBytes > 0 && offset_ - frameStart < frameBytes)
        want = std::min(want, frameBytes - (offset_ - frameStart));
    return std::min(want, page_.room(offset_, [&] {
        if (!report()) end(device_);
        return device_.cancelled.load();
    }));
}

bool PageReader::report() {
    if (offset_ == reported_) return true;
    reported_ = offset_;
    lastReport_ = Clock::now();
    return wire::send(wire::kReportFd, Msg::Data,
                      wire::Encoder().i64(static_cast<std::int64_t>(offset_)).bytes());
}

}  // namespace

int runScan() {
    static Device device;
    // Started ahead of the request (a spare): everything but the scanner.
    Page page;
    const bool mapped = page.map();
    wire::Inbox inbox(wire::kControlFd);
    const std::optional<ScanRequest> request = receiveRequest(inbox);
    if (!request) return 2;
    listenForCancel(inbox, device);
    if (!mapped)
        done(device, Status::Failed,
             HOTKEY_TRANSLATE_NOOP("UserText", "The page cannot be shared."));
    if (sane_init(nullptr, nullptr) != SANE_STATUS_GOOD)
        done(device, Status::NoDevice,
             HOTKEY_TRANSLATE_NOOP("UserText", "The scanner interface could not be started."));
    const SANE_Handle handle = openDevice(device, *request);
    applyRequest(device, handle, *request);
    PageReader(device, handle, page).run();
}

}  // namespace acquisition::worker
