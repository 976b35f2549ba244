#pragma once

// The program's side of one scan's reports from its worker. The worker hosts
// outside code (the scanner's driver), so nothing it says is believed
// unchecked: each report is taken only in its place (Device and Ready once,
// then Frame, Data within the frame, FrameEnd, Done) and with every value in
// range; anything else ends the scan as a device failure. The page's bytes
// are taken from the shared ring into the frame builder. No process, no
// descriptor: a test or a fuzzer drives it with bytes.

#include "acquisition/FrameBuilder.h"
#include "acquisition/ScanTypes.h"
#include "acquisition/worker/Protocol.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace acquisition {

class ScanReports {
  public:
    using Status = ScanOutcome::Status;
    enum class State { Starting, Ready, InFrame, BetweenFrames, PageIn, Ended };

    // The message of a scan ended for a report out of order or out of range.
    static constexpr const char* kBrokenReport = HOTKEY_TRANSLATE_NOOP(
        "UserText",
        "The scanner's driver sent a report the program cannot accept; the scan was stopped.");
    // Bounds of a frame beyond any real scanner's.
    static constexpr std::int64_t kMaxLineBytes = 1 << 20;
    static constexpr std::int64_t kMaxLines = 1 << 20;
    static constexpr double kMaxDpi = 100000;

    // pageMap: the page file as mapped here (its header, then the ring), of
    // mapBytes. Told of progress through monitor.
    ScanReports(std::uint8_t* pageMap, std::size_t mapBytes, ScanMonitor& monitor);
    ScanReports(const ScanReports&) = delete;
    ScanReports& operator=(const ScanReports&) = delete;

    // Called once the builder has begun a frame (spools begin there).
    void onFrame(std::function<void(const FrameParameters&)> frameBegun) {
        frameBegun_ = std::move(frameBegun);
    }

    // Takes one report; false once the scan has an outcome.
    bool handle(wire::Msg type, std::string_view payload);
    // Gives the scan its outcome unless it has one; false.
    bool stop(Status status, resources::UserText message);
    // A report that breaks the protocol: a device failure; false.
    bool broken(const char* what);
    // The page's bytes are all here but the driver never said the page is
    // over (it wedged): ended as its FrameEnd and Done would have.
    void endPageHere();

    bool ended() const { return state_ == State::Ended; }
    Status status() const { return status_; }
    const resources::UserText& message() const { return message_; }
    State state() const { return state_; }
    // What broke the protocol, for the program's log (not for the user).
    const char* refusal() const { return refusal_; }

    // Grows with each line of the page and each step of the protocol (a
    // bounded number), never with reports that bring nothing: the stall
    // limit watches it.
    std::uint64_t progress() const { return steps_ + (builder_ ? builder_->linesStored() : 0); }
    // Every byte of the page is here (of its last frame, for a page in
    // several frames).
    bool pageIsIn() const {
        return builder_ && builder_->expectedBytes() > 0 &&
               builder_->receivedBytes() >= builder_->expectedBytes();
    }

    // Null until Ready.
    FrameBuilder* builder() { return builder_ ? &*builder_ : nullptr; }
    const std::string& deviceName() const { return name_; }
    const std::string& deviceTitle() const { return title_; }
    double dpi() const { return dpi_; }

  private:
    bool device(wire::Decoder& d);
    bool ready(wire::Decoder& d);
    bool frame(wire::Decoder& d);
    bool data(wire::Decoder& d);
    bool frameEnd(std::string_view payload);
    bool done(wire::Decoder& d);
    // Hands the ring's bytes from..to to the builder and gives their room
    // back to the worker.
    void read(std::uint64_t from, std::uint64_t to);

    std::uint8_t* page_;
    std::uint64_t ringLimit_;  // the most ring the mapping holds
    ScanMonitor& monitor_;
    std::function<void(const FrameParameters&)> frameBegun_;
    State state_ = State::Starting;
    Status status_ = Status::Failed;
    resources::UserText message_;
    std::optional<FrameBuilder> builder_;
    std::string name_, title_;
    bool deviceSaid_ = false;
    double dpi_ = 0;
    std::uint64_t ring_ = 0;      // 0 until the first frame
    std::uint64_t consumed_ = 0;  // page offset read
    bool lastFrame_ = false;
    unsigned coloursSeen_ = 0;  // single-colour frames, a bit each
    std::uint64_t steps_ = 0;
    const char* refusal_ = nullptr;
};

}  // namespace acquisition
