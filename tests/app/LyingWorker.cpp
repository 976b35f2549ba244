// A scan worker made to lie: it speaks the worker's protocol wrongly in the
// one way HOTKEY_LIE names, once. A worker started after the lie (the
// marker file HOTKEY_LIE_MARKER exists) is the real one, HOTKEY_REAL_WORKER,
// so the press after the lie scans as ever.

#include "acquisition/worker/Protocol.h"
#include "acquisition/worker/Worker.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace acquisition;
using wire::Msg;

namespace {

constexpr int kWidth = 64, kLines = 48;
constexpr std::uint64_t kRing = worker::kRingMin;

void send(Msg type, const std::string& payload = {}) {
    if (!wire::send(wire::kReportFd, type, payload)) std::_Exit(0);
}

// A message header announcing length bytes, then as many of them as the
// program takes before it ends the worker.
void sendHuge(Msg type, std::uint32_t length, std::string_view start) {
    struct {
        std::uint32_t type, length;
    } header{static_cast<std::uint32_t>(type), length};
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(start);
    bytes.resize(sizeof header + length, 'x');
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(wire::kReportFd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::_Exit(0);
        done += static_cast<std::size_t>(n);
    }
}

std::string frame(std::int64_t format, std::int64_t offset = 0) {
    return wire::Encoder()
        .i64(format)
        .i64(1)
        .i64(kWidth)
        .i64(kWidth)
        .i64(kLines)
        .i64(8)
        .i64(offset)
        .i64(static_cast<std::int64_t>(kRing))
        .bytes();
}

std::string data(std::uint64_t end) {
    return wire::Encoder().i64(static_cast<std::int64_t>(end)).bytes();
}

std::string done(ScanOutcome::Status status, std::string_view message = {}) {
    return wire::Encoder().i64(static_cast<int>(status)).str(message).bytes();
}

// Grey rows in the ring, as a driver would have written them.
void writeRows(std::uint8_t* page) {
    std::memset(page + worker::kPageHeaderBytes, 0x80, kWidth * kLines);
}

// Until the program ends this worker or goes.
[[noreturn]] void idle() {
    char c;
    while (::read(wire::kControlFd, &c, 1) > 0) {
    }
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const char* marker = std::getenv("HOTKEY_LIE_MARKER");
    const char* real = std::getenv("HOTKEY_REAL_WORKER");
    const char* lie = std::getenv("HOTKEY_LIE");
    if (!marker || !real || !lie) return 64;
    if (argc < 2 || std::string_view(argv[1]) != "scan" || ::access(marker, F_OK) == 0) {
        argv[0] = const_cast<char*>(real);
        ::execv(real, argv);
        return 65;
    }
    // The request first, as the real worker takes it.
    wire::Inbox inbox(wire::kControlFd);
    Msg type{};
    std::string payload;
    while (!inbox.next(&type, &payload))
        if (inbox.fill() != wire::Inbox::Fill::Data) return 2;
    ::close(::open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    void* map = ::mmap(nullptr, worker::kPageMapBytes, PROT_READ | PROT_WRITE, MAP_SHARED,
                       wire::kPageFd, 0);
    if (map == MAP_FAILED) return 3;
    auto* page = static_cast<std::uint8_t*>(map);

    const std::string_view what = lie;
    if (what == "long-device-strings") {
        // 64 MB each of name and title.
        sendHuge(Msg::Device, 128u << 20, wire::Encoder().i64(64 << 20).bytes());
        idle();
    }
    send(Msg::Device, wire::Encoder().str("test:0").str("Noname frontend-tester").bytes());
    send(Msg::Ready, wire::Encoder().f64(100).i64(0).bytes());
    const std::uint64_t page_bytes = kWidth * kLines;
    if (what == "data-before-frame") {
        send(Msg::Data, data(4096));
    } else if (what == "second-ready") {
        send(Msg::Frame, frame(0));
        writeRows(page);
        send(Msg::Data, data(page_bytes / 2));
        send(Msg::Ready, wire::Encoder().f64(100).i64(0).bytes());
        send(Msg::Data, data(page_bytes));
        send(Msg::FrameEnd);
        send(Msg::Done, done(ScanOutcome::Status::Ok));
    } else if (what == "truncated-page") {
        // A sealed page file cannot shrink: the lie fails, and the worker
        // gives up as a worker that crashes would.
        if (::ftruncate(wire::kPageFd, 0) != 0) std::_Exit(9);
        send(Msg::Frame, frame(0));
        send(Msg::Data, data(page_bytes));
        send(Msg::FrameEnd);
        send(Msg::Done, done(ScanOutcome::Status::Ok));
    } else if (what == "unknown-format") {
        send(Msg::Frame, frame(7));
        writeRows(page);
        send(Msg::Data, data(page_bytes));
        send(Msg::FrameEnd);
        send(Msg::Done, done(ScanOutcome::Status::Ok));
    } else if (what == "junk-flood") {
        send(Msg::Frame, frame(0));
        for (;;) {
            send(static_cast<Msg>(99), std::string(100, 'j'));
            ::poll(nullptr, 0, 5);
        }
    } else if (what == "idle-chatter") {
        // Reports that bring no row, faster than any stall limit.
        send(Msg::Frame, frame(0));
        for (;;) {
            send(Msg::Data, data(0));
            ::poll(nullptr, 0, 5);
        }
    } else if (what == "oversized-message") {
        // A 16 MB text for the message box.
        sendHuge(Msg::Done, 16u << 20,
                 wire::Encoder()
                     .i64(static_cast<int>(ScanOutcome::Status::DeviceError))
                     .i64((16 << 20) - 16)
                     .bytes());
    } else {
        return 66;
    }
    idle();
}
