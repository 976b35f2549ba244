#pragma once

// What the program and its scan worker say to each other. Messages are
// framed as (type, length, payload) on two pipes; page bytes do not travel
// here but through a shared memory file whose offsets the messages name.

#include "resources/UserText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace acquisition::wire {

// The worker's descriptors: requests and Cancel in, reports out, the page.
inline constexpr int kControlFd = 3;
inline constexpr int kReportFd = 4;
inline constexpr int kPageFd = 5;

enum class Msg : std::uint32_t {
    // program -> worker
    ScanRequest = 1,  // Encoded ScanRequest
    Cancel,           // empty
    SensorOpen,       // device name (empty: by description), description
    SensorRead,       // empty
    // worker -> program
    Device = 20,   // name, title
    Ready,         // dpi (double), threshold (0/1): options are set
    Frame,         // format, last, bytes per line, pixels, lines, depth, page offset
    Data,          // page offset up to which bytes are written
    FrameEnd,      // empty
    Done,          // status, then a text for the user (encodeText)
    Sensors,       // title, count, then (option index, name) each
    SensorValues,  // 0 for failure, else 1, count, values
};

// The largest message and string either end accepts: the other end may be a
// driver gone mad, and what it says goes into the program's memory and
// message boxes.
inline constexpr std::size_t kMaxMessageBytes = 64u << 10;
inline constexpr std::size_t kMaxStringBytes = 4u << 10;

// Fixed little pieces, in the machine's own order (both ends are one machine).
class Encoder {
  public:
    Encoder& i64(std::int64_t v) {
        buf_.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    Encoder& f64(double v) {
        buf_.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    Encoder& str(std::string_view s) {
        i64(static_cast<std::int64_t>(s.size()));
        buf_.append(s);
        return *this;
    }
    const std::string& bytes() const { return buf_; }

  private:
    std::string buf_;
};

class Decoder {
  public:
    explicit Decoder(std::string_view bytes) : rest_(bytes) {}
    std::int64_t i64() {
        std::int64_t v = 0;
        take(&v, sizeof v);
        return v;
    }
    double f64() {
        double v = 0;
        take(&v, sizeof v);
        return v;
    }
    // A string of at most max bytes; a longer one fails the decoder.
    std::string str(std::size_t max = kMaxStringBytes) {
        const std::int64_t n = i64();
        if (n < 0 || static_cast<std::uint64_t>(n) > rest_.size() ||
            static_cast<std::uint64_t>(n) > max) {
            ok_ = false;
            return {};
        }
        std::string s(rest_.substr(0, static_cast<std::size_t>(n)));
        rest_.remove_prefix(static_cast<std::size_t>(n));
        return s;
    }
    bool ok() const { return ok_; }
    // What was read does not make sense: the decoder has failed.
    void fail() { ok_ = false; }
    // Everything read, nothing left over.
    bool finished() const { return ok_ && rest_.empty(); }

  private:
    void take(void* out, std::size_t n) {
        if (rest_.size() < n) {
            ok_ = false;
            return;
        }
        std::memcpy(out, rest_.data(), n);
        rest_.remove_prefix(n);
    }
    std::string_view rest_;
    bool ok_ = true;
};

// A text for the user: its source, the number of values, the values; at
// most kMaxTextValues values, each string cut to what the other end takes.
inline constexpr std::int64_t kMaxTextValues = 9;
inline Encoder& encodeText(Encoder& e, const resources::UserText& text) {
    auto cut = [](const std::string& s) { return std::string_view(s).substr(0, kMaxStringBytes); };
    const auto n =
        std::min<std::int64_t>(static_cast<std::int64_t>(text.args.size()), kMaxTextValues);
    e.str(cut(text.source)).i64(n);
    for (std::int64_t i = 0; i < n; ++i) e.str(cut(text.args[static_cast<std::size_t>(i)]));
    return e;
}
// False (ok() of the decoder) for a count out of range.
inline resources::UserText decodeText(Decoder& d) {
    resources::UserText text;
    text.source = d.str();
    const std::int64_t n = d.i64();
    if (n < 0 || n > kMaxTextValues) {
        d.fail();
        return {};
    }
    for (std::int64_t i = 0; i < n && d.ok(); ++i) text.args.push_back(d.str());
    return text;
}

// Writes one message whole; false when the other end is gone.
bool send(int fd, Msg type, std::string_view payload = {});

// Collects messages from a descriptor.
class Inbox {
  public:
    explicit Inbox(int fd, std::size_t maxMessage = kMaxMessageBytes) : fd_(fd), max_(maxMessage) {}
    // A complete message already read, if any; none once one announced is
    // larger than the limit (see oversized()).
    bool next(Msg* type, std::string* payload);
    // Reads what is there (blocking unless the descriptor is not).
    enum class Fill { Data, Empty, Closed };
    Fill fill();
    // Bytes as read from the descriptor (fill() calls it; so may a test).
    void feed(std::string_view bytes);
    // A message over the limit was announced: nothing more can be read.
    bool oversized() const { return oversized_; }

  private:
    int fd_;
    std::size_t max_;
    std::string buf_;
    std::size_t start_ = 0;
    bool oversized_ = false;
};

}  // namespace acquisition::wire
