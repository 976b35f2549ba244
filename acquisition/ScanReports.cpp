/*
 * Checks each report a scan's worker sends and applies it to one scan, stepping through Starting,
 * Ready, InFrame, BetweenFrames and PageIn to Ended. Device comes at most once, and Ready creates
 * the FrameBuilder. Each Frame opens a frame, Data moves ring bytes into the builder, and FrameEnd
 * closes it; Done or endPageHere ends the scan. A report out of place or with a value out of range
 * goes through broken, which notes the reason and ends the scan as a device error. Page bytes come
 * from the ring that follows the mapping's header, and every read writes the new consumed offset
 * back to that header.
 */
#include "acquisition/ScanReports.h"

#include "acquisition/worker/Worker.h"

#include <algorithm>
#include <cmath>

namespace acquisition {

using wire::Msg;

// The ring may use the mapping less its header, up to kRingMax; for example, mapBytes of the
// header plus 5000 bytes gives 5000 when kRingMax is larger. A mapping no bigger than the header
// gives 0.
ScanReports::ScanReports(std::uint8_t* pageMap, std::size_t mapBytes, ScanMonitor& monitor)
    : page_(pageMap),
      ringLimit_(
          mapBytes > worker::kPageHeaderBytes
              ? std::min<std::uint64_t>(mapBytes - worker::kPageHeaderBytes, worker::kRingMax)
              : 0),
      monitor_(monitor) {}

// Only the first outcome sticks: later calls keep the earlier status and message. It returns false
// so handlers can end with `return stop(...)`.
bool ScanReports::stop(Status status, resources::UserText message) {
    if (state_ != State::Ended) {
        state_ = State::Ended;
        status_ = status;
        message_ = std::move(message);
    }
    return false;
}

// refusal_ keeps the reason for the log, while the user sees only kBrokenReport. Once the scan has
// ended nothing changes, so refusal_ names the first break only and stays null when stop ended the
// scan.
bool ScanReports::broken(const char* what) {
    if (state_ == State::Ended) return false;
    refusal_ = what;
    return stop(Status::DeviceError, kBrokenReport);
}

// Once the scan has ended, every report is dropped. Each handler checks d.finished(), so trailing
// bytes count as malformed.
bool ScanReports::handle(Msg type, std::string_view payload) {
    if (state_ == State::Ended) return false;
    wire::Decoder d(payload);
    switch (type) {
        case Msg::Device:
            return device(d);
        case Msg::Ready:
            return ready(d);
        case Msg::Frame:
            return frame(d);
        case Msg::Data:
            return data(d);
        case Msg::FrameEnd:
            // FrameEnd has no fields, so it takes the raw payload and requires it to be empty.
            return frameEnd(payload);
        case Msg::Done:
            return done(d);
        default:
            return broken("a report of an unknown kind");
    }
}

// Device must come before Ready, because Ready leaves Starting. Both strings are decoded before
// any member changes.
bool ScanReports::device(wire::Decoder& d) {
    if (state_ != State::Starting || deviceSaid_) return broken("Device out of order");
    std::string name = d.str(), title = d.str();
    if (!d.finished()) return broken("Device malformed or too long");
    name_ = std::move(name);
    title_ = std::move(title);
    deviceSaid_ = true;
    ++steps_;
    return true;
}

// NaN and infinite dpi fail the range test. The builder is made here, which is why builder() is
// null until Ready.
bool ScanReports::ready(wire::Decoder& d) {
    if (state_ != State::Starting) return broken("Ready out of order");
    const double dpi = d.f64();
    const std::int64_t threshold = d.i64();
    if (!d.finished() || !std::isfinite(dpi) || dpi < 0 || dpi > kMaxDpi ||
        (threshold != 0 && threshold != 1))
        return broken("Ready malformed");
    dpi_ = dpi;
    builder_.emplace(threshold != 0);
    state_ = State::Ready;
    ++steps_;
    return true;
}

// A frame may follow Ready or the FrameEnd of a frame that was not the last.
bool ScanReports::frame(wire::Decoder& d) {
    if (state_ != State::Ready && state_ != State::BetweenFrames)
        return broken("Frame out of order");
    const std::int64_t format = d.i64(), last = d.i64(), bytesPerLine = d.i64(), pixels = d.i64(),
                       lines = d.i64(), depth = d.i64(), offset = d.i64(), ring = d.i64();
    if (!d.finished()) return broken("Frame malformed");
    if (format < static_cast<int>(FrameFormat::Gray) ||
        format > static_cast<int>(FrameFormat::Blue))
        return broken("Frame of an unknown format");
    // pixels may reach bytesPerLine * 8 to allow 1-bit lines: 100 bytes allow up to 800 pixels.
    // Besides 1..kMaxLines, lines may be -1.
    if ((last != 0 && last != 1) || bytesPerLine < 1 || bytesPerLine > kMaxLineBytes ||
        pixels < 1 || pixels > bytesPerLine * 8 ||
        (lines != -1 && (lines < 1 || lines > kMaxLines)) ||
        (depth != 1 && depth != 8 && depth != 16))
        return broken("Frame out of range");
    // Each frame begins where the last one ended, in the one ring.
    if (offset < 0 || static_cast<std::uint64_t>(offset) != consumed_)
        return broken("Frame at a wrong offset");
    // The first frame fixes the ring size between kRingMin and ringLimit_, and every later frame
    // must repeat it.
    if (ring < static_cast<std::int64_t>(worker::kRingMin) ||
        static_cast<std::uint64_t>(ring) > ringLimit_ ||
        (ring_ != 0 && static_cast<std::uint64_t>(ring) != ring_))
        return broken("Frame with a wrong ring");
    FrameParameters f;
    f.format = static_cast<FrameFormat>(format);
    // Each colour of a page in three frames comes once.
    if (f.format != FrameFormat::Gray && f.format != FrameFormat::Rgb) {
        // Each single-colour format has its own bit, so a second Red frame finds its bit set. Gray
        // and Rgb are not tracked.
        const unsigned bit = 1u << static_cast<int>(format);
        if (coloursSeen_ & bit) return broken("Frame of a colour already sent");
        coloursSeen_ |= bit;
    }
    f.lastFrame = last != 0;
    f.bytesPerLine = static_cast<int>(bytesPerLine);
    f.pixelsPerLine = static_cast<int>(pixels);
    f.lines = static_cast<int>(lines);
    f.depth = static_cast<int>(depth);
    // If the builder refuses the frame, its own problem becomes the scan's message.
    if (!builder_->beginFrame(f)) return stop(Status::DeviceError, builder_->problem());
    ring_ = static_cast<std::uint64_t>(ring);
    lastFrame_ = f.lastFrame;
    state_ = State::InFrame;
    ++steps_;
    // The callback runs only after the state is InFrame and the ring is fixed.
    if (frameBegun_) frameBegun_(f);
    return true;
}

// end is the absolute page offset the worker has written up to.
bool ScanReports::data(wire::Decoder& d) {
    if (state_ != State::InFrame) return broken("Data outside a frame");
    const std::int64_t end = d.i64();
    if (!d.finished()) return broken("Data malformed");
    // No more than the ring holds can have been written beyond what was read.
    if (end < 0 || static_cast<std::uint64_t>(end) < consumed_ ||
        static_cast<std::uint64_t>(end) - consumed_ > ring_)
        return broken("Data beyond the ring");
    const auto to = static_cast<std::uint64_t>(end);
    // An unchanged end reads nothing, reports no progress and wakes no one, so it adds nothing to
    // progress().
    if (to == consumed_) return true;
    read(consumed_, to);
    consumed_ = to;
    monitor_.progress(builder_->receivedBytes(), builder_->expectedBytes());
    return true;
}

// Offsets count from the page's start; the ring position is the offset modulo ring_. For a
// 4096-byte ring, reading 4000..4200 hands over 96 bytes at 4000, then 104 at 0.
void ScanReports::read(std::uint64_t from, std::uint64_t to) {
    std::uint8_t* ring = page_ + worker::kPageHeaderBytes;
    while (from < to) {
        const std::uint64_t at = from % ring_;
        const std::uint64_t n = std::min(to - from, ring_ - at);
        builder_->add(ring + at, static_cast<std::size_t>(n));
        from += n;
    }
    auto* header = reinterpret_cast<worker::PageHeader*>(page_);
    // consumed is stored before wakes is bumped, and the worker is woken only when its header says
    // it waits.
    header->consumed.store(to);
    header->wakes.fetch_add(1);
    if (header->waiting.load()) worker::wakeWaiter(&header->wakes);
}

bool ScanReports::frameEnd(std::string_view payload) {
    if (state_ != State::InFrame || !payload.empty()) return broken("FrameEnd out of order");
    if (!builder_->endFrame()) return stop(Status::DeviceError, builder_->problem());
    // Only the last frame's end makes the page complete; otherwise another Frame is expected.
    state_ = lastFrame_ ? State::PageIn : State::BetweenFrames;
    ++steps_;
    return true;
}

// If endFrame fails, stop has already ended the scan, so the later broken call returns at once and
// keeps that outcome.
void ScanReports::endPageHere() {
    if (state_ == State::InFrame && lastFrame_ && !builder_->endFrame())
        stop(Status::DeviceError, builder_->problem());
    else if (state_ == State::InFrame && lastFrame_)
        state_ = State::PageIn;
    if (state_ == State::PageIn)
        stop(Status::Ok, {});
    else
        broken("the page's end out of order");
}

// Done is taken in any state, and its status must lie between Ok and Failed.
bool ScanReports::done(wire::Decoder& d) {
    const std::int64_t status = d.i64();
    resources::UserText message = wire::decodeText(d);
    if (!d.finished() || status < static_cast<int>(Status::Ok) ||
        status > static_cast<int>(Status::Failed))
        return broken("Done malformed or too long");
    if (status == static_cast<int>(Status::Ok)) {
        // An Ok before the last frame ended is a device error.
        if (state_ != State::PageIn)
            return stop(Status::DeviceError,
                        HOTKEY_TRANSLATE_NOOP("UserText", "the scanner sent no image data"));
        return stop(Status::Ok, {});
    }
    // For any status other than Ok, the worker's own message becomes the scan's message.
    return stop(static_cast<Status>(status), std::move(message));
}

}  // namespace acquisition
