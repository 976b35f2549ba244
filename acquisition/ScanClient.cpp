// The program's side of a scan: starts the worker, feeds the page it writes
// into the shared page file to the frame builder and the spools as it
// arrives, and watches the worker for Cancel, death and silence.

#include "acquisition/FrameBuilder.h"
#include "acquisition/RasterOps.h"
#include "acquisition/ScanTypes.h"
#include "acquisition/WorkerProcess.h"
#include "acquisition/worker/Protocol.h"
#include "acquisition/worker/Worker.h"
#include "acquisition/writers/BmpSpool.h"
#include "acquisition/writers/JpegSpool.h"
#include "acquisition/writers/PngSpool.h"
#include "acquisition/writers/TiffSpool.h"

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

namespace acquisition {

namespace {

using Clock = std::chrono::steady_clock;
using wire::Msg;
using Status = ScanOutcome::Status;

// How long a worker told to cancel, or done, may take to end by itself.
constexpr auto kGrace = std::chrono::seconds(2);
// How often Cancel is looked for while the worker is quiet.
constexpr int kCancelPollMs = 20;

std::mutex& scanLock() {
    static std::mutex m;
    return m;
}

// The page file's ring, as the reading side.
class PageView {
  public:
    explicit PageView(int fd) {
        void* p = ::mmap(nullptr, worker::kPageMapBytes, PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_NORESERVE, fd, 0);
        base_ = p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
    }
    ~PageView() {
        if (base_) ::munmap(base_, worker::kPageMapBytes);
    }
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;
    bool ok() const { return base_ != nullptr; }
    bool setRing(std::uint64_t ring) {
        if (ring_ == 0 && ring >= worker::kRingMin && ring <= worker::kRingMax) ring_ = ring;
        return ring_ != 0 && ring == ring_;
    }
    // Hands the bytes from..to to take, in one or two pieces, and gives
    // their room back to the worker.
    template <typename Take>
    void read(std::uint64_t from, std::uint64_t to, Take take) {
        while (from < to) {
            const std::uint64_t at = from % ring_;
            const std::uint64_t n = std::min(to - from, ring_ - at);
            take(base_ + worker::kPageHeaderBytes + at, static_cast<std::size_t>(n));
            from += n;
        }
        auto* header = reinterpret_cast<worker::PageHeader*>(base_);
        header->consumed.store(to);
        header->wakes.fetch_add(1);
        if (header->waiting.load()) worker::wakeWaiter(&header->wakes);
    }

  private:
    std::uint8_t* base_ = nullptr;
    std::uint64_t ring_ = 0;
};

class Scan {
  public:
    Scan(const ScanRequest& request, ScanMonitor& monitor) : request_(request), monitor_(monitor) {}
    ScanOutcome run();

  private:
    // False once the scan has an outcome.
    bool handle(Msg type, const std::string& payload);
    void beginFrame(const FrameParameters& frame);
    bool stop(Status status, std::string message) {
        if (!ended_) {
            ended_ = true;
            status_ = status;
            message_ = std::move(message);
        }
        return false;
    }
    ScanOutcome outcome();

    const ScanRequest& request_;
    ScanMonitor& monitor_;
    WorkerProcess worker_;
    std::unique_ptr<PageView> page_;
    std::optional<FrameBuilder> builder_;
    std::unique_ptr<BmpSpool> spool_;
    std::unique_ptr<TiffSpool> tiffSpool_;
    std::unique_ptr<JpegSpool> jpegSpool_;
    std::unique_ptr<PngSpool> pngSpool_;
    std::unique_ptr<BmpSpool> bmpSpool_;
    std::string name_, title_;
    double dpi_ = 0;
    bool threshold_ = false;
    std::uint64_t consumed_ = 0;
    bool cancelled_ = false;
    bool ended_ = false;
    Status status_ = Status::Failed;
    std::string message_;
};

void Scan::beginFrame(const FrameParameters& frame) {
    FrameBuilder& builder = *builder_;
    // Only a single-pass page of known height whose depth is final.
    if (spool_ || tiffSpool_ || jpegSpool_ || pngSpool_ || bmpSpool_ || !frame.lastFrame ||
        frame.lines <= 0 || (request_.mode == PixelMode::BlackWhite && builder.bitsPerPixel() != 1))
        return;
    const int bits = builder.bitsPerPixel();
    const int dots = static_cast<int>(std::lround(dpi_));
    if (!request_.spoolBitmap.empty())
        spool_ = std::make_unique<BmpSpool>(request_.spoolBitmap, builder.width(), frame.lines,
                                            bits, dots, dots);
    if (!request_.spoolTiff.empty())
        tiffSpool_ = std::make_unique<TiffSpool>(request_.spoolTiff, builder.width(), frame.lines,
                                                 bits, dots, dots);
    if (!request_.spoolJpeg.empty())
        jpegSpool_ = std::make_unique<JpegSpool>(request_.spoolJpeg, builder.width(), frame.lines,
                                                 bits, dots, dots, request_.spoolJpegQuality);
    if (!request_.spoolPng.empty())
        pngSpool_ = std::make_unique<PngSpool>(request_.spoolPng, builder.width(), frame.lines,
                                               bits, dots, dots);
    if (!request_.spoolBmp.empty())
        bmpSpool_ = std::make_unique<BmpSpool>(request_.spoolBmp, builder.width(), frame.lines,
                                               bits, dots, dots);
    BmpSpool* bmp = spool_ && spool_->ok() ? spool_.get() : nullptr;
    TiffSpool* tiff = tiffSpool_ && tiffSpool_->ok() ? tiffSpool_.get() : nullptr;
    JpegSpool* jpeg = jpegSpool_ && jpegSpool_->ok() ? jpegSpool_.get() : nullptr;
    PngSpool* png = pngSpool_ && pngSpool_->ok() ? pngSpool_.get() : nullptr;
    BmpSpool* bmpOut = bmpSpool_ && bmpSpool_->ok() ? bmpSpool_.get() : nullptr;
    if (bmp || tiff || jpeg || png || bmpOut)
        builder.setRowObserver([bmp, tiff, jpeg, png, bmpOut](int y, const std::uint8_t* row) {
            if (bmp) bmp->putRow(y, row);
            if (tiff) tiff->putRow(y, row);
            if (jpeg) jpeg->putRow(y, row);
            if (png) png->putRow(y, row);
            if (bmpOut) bmpOut->putRow(y, row);
        });
}

bool Scan::handle(Msg type, const std::string& payload) {
    wire::Decoder d(payload);
    switch (type) {
        case Msg::Device:
            name_ = d.str();
            title_ = d.str();
            return true;
        case Msg::Ready:
            dpi_ = d.f64();
            threshold_ = d.i64() != 0;
            builder_.emplace(threshold_);
            return true;
        case Msg::Frame: {
            FrameParameters f;
            f.format = static_cast<FrameFormat>(d.i64());
            f.lastFrame = d.i64() != 0;
            f.bytesPerLine = static_cast<int>(d.i64());
            f.pixelsPerLine = static_cast<int>(d.i64());
            f.lines = static_cast<int>(d.i64());
            f.depth = static_cast<int>(d.i64());
            consumed_ = static_cast<std::uint64_t>(d.i64());
            const auto ring = static_cast<std::uint64_t>(d.i64());
            if (!builder_ || !d.ok() || !page_->setRing(ring))
                return stop(Status::Failed, "The scanner program sent a report out of order.");
            if (!builder_->beginFrame(f)) return stop(Status::Failed, builder_->error());
            beginFrame(f);
            return true;
        }
        case Msg::Data: {
            const auto end = static_cast<std::uint64_t>(d.i64());
            if (!builder_ || end < consumed_)
                return stop(Status::Failed, "The scanner program sent a report out of order.");
            if (end - consumed_ > worker::kRingMax)
                return stop(Status::Failed, "The scanner program sent a report out of order.");
            page_->read(consumed_, end, [this](const std::uint8_t* data, std::size_t n) {
                builder_->add(data, n);
            });
            consumed_ = end;
            monitor_.progress(builder_->receivedBytes(), builder_->expectedBytes());
            return true;
        }
        case Msg::FrameEnd:
            if (!builder_ || !builder_->endFrame())
                return stop(Status::Failed, builder_ ? builder_->error() : std::string());
            return true;
        case Msg::Done: {
            const auto status = static_cast<Status>(d.i64());
            std::string message = d.str();
            if (status == Status::Ok && (!builder_ || !builder_->complete()))
                return stop(Status::Failed, "the scanner sent no image data");
            return stop(status, std::move(message));
        }
        default:
            return true;
    }
}

ScanOutcome Scan::run() {
    std::string why;
    if (!worker_.start("scan", true, &why)) return stop(Status::Failed, why), outcome();
    page_ = std::make_unique<PageView>(worker_.page());
    if (!page_->ok()) return stop(Status::Failed, "The page cannot be shared."), outcome();
    wire::send(worker_.control(), Msg::ScanRequest, worker::encodeRequest(request_));

    wire::Inbox inbox(worker_.reports());
    const auto stall = std::chrono::seconds(std::max(1, request_.stallSeconds));
    auto lastReport = Clock::now();
    std::optional<Clock::time_point> deadline;  // of a worker told to cancel
    bool said = false;                          // the worker's Done came
    bool exited = false;
    for (;;) {
        Msg type{};
        std::string payload;
        while (!ended_ && inbox.next(&type, &payload)) {
            lastReport = Clock::now();
            if (type == Msg::Done) said = true;
            // Reports after Cancel no longer count.
            if (cancelled_) continue;
            handle(type, payload);
            if (type == Msg::Data && monitor_.cancelRequested()) cancelled_ = true;
        }
        if (ended_) break;
        if (!cancelled_ && monitor_.cancelRequested()) cancelled_ = true;
        if (cancelled_) {
            if (!deadline) {
                // The device stops now, not at the end of the page.
                wire::send(worker_.control(), Msg::Cancel);
                deadline = Clock::now() + kGrace;
            }
            if (said || exited || Clock::now() >= *deadline) break;
        } else if (exited) {
            stop(Status::DeviceError, "The scanner's driver ended unexpectedly (" +
                                          describeEnd(worker_.finish(0)) + ").");
            break;
        } else if (Clock::now() - lastReport >= stall) {
            worker_.kill();
            stop(Status::DeviceError, "The scanner stopped responding: nothing came from it for " +
                                          std::to_string(stall.count()) + " seconds.");
            break;
        }
        switch (worker_.wait(kCancelPollMs)) {
            case WorkerProcess::Event::Reports:
                if (inbox.fill() == wire::Inbox::Fill::Closed) exited = true;
                break;
            case WorkerProcess::Event::Exited:
                // What it said before it ended still counts.
                while (inbox.fill() == wire::Inbox::Fill::Data) {
                }
                exited = true;
                break;
            case WorkerProcess::Event::Timeout:
                break;
        }
    }
    // A worker still at work is told to stop; one that stops gets the grace
    // to close the device.
    if (!said && !exited && !cancelled_) wire::send(worker_.control(), Msg::Cancel);
    auto grace = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline ? *deadline - Clock::now() : std::chrono::milliseconds(kGrace));
    worker_.finish(static_cast<int>(std::max<std::int64_t>(0, grace.count())));
    return outcome();
}

ScanOutcome Scan::outcome() {
    ScanOutcome out;
    out.deviceTitle = title_;
    out.deviceName = name_;
    out.status = cancelled_ ? Status::Cancelled : status_;
    if (out.status != Status::Cancelled) out.message = message_;
    if (out.status != Status::Ok) return out;
    const int dots = static_cast<int>(std::lround(dpi_));
    out.image = builder_->take(dots, dots);
    out.spooled = spool_ && spool_->commit();
    out.tiffSpooled = tiffSpool_ && tiffSpool_->commit();
    out.jpegSpooled = jpegSpool_ && jpegSpool_->commit();
    out.pngSpooled = pngSpool_ && pngSpool_->commit();
    out.bmpSpooled = bmpSpool_ && bmpSpool_->commit();
    if (request_.mode == PixelMode::BlackWhite && out.image.bitsPerPixel != 1)
        out.image = convertDepth(out.image, 1);
    return out;
}

}  // namespace

ScanOutcome scanPage(const ScanRequest& request, ScanMonitor& monitor) {
    std::lock_guard<std::mutex> serial(scanLock());
    try {
        return Scan(request, monitor).run();
    } catch (const std::bad_alloc&) {
        ScanOutcome out;
        out.message = "Out of memory";
        return out;
    }
}

}  // namespace acquisition
