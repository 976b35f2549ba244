// libFuzzer entry point: the program's side of the scan worker's reports.
// The input is what a worker gone mad could make: the bytes it left in the
// page's ring, then the report stream as it arrives on the socket, in
// pieces. Every row the builder finishes is read, as the spools read them,
// and a page that ends well is taken whole.
//
// Input: u16 ring pattern length n, n bytes of pattern (repeated over the
// ring's first 64 KB), u8 piece size (0: all at once), then the report stream.

#include "acquisition/ScanReports.h"
#include "acquisition/worker/Protocol.h"
#include "acquisition/worker/Worker.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

using acquisition::ScanReports;
using acquisition::wire::Msg;
namespace worker = acquisition::worker;

// Bounds of the harness, not of the code under test: a frame may ask for
// up to 3 GB, which the fuzzer's memory limit would report as a crash.
constexpr std::uint64_t kMaxFrameBytes = 64u << 20;
constexpr std::uint64_t kMaxDataBytes = 32u << 20;

// The ring beyond its first kRingMin bytes keeps one fixed filling: pixel
// values steer nothing, and filling a whole megabyte each run would cost
// most of the run.
std::uint8_t* pageMap() {
    // Never freed: one mapping for every input, as the program keeps one.
    static std::uint8_t* map = [] {
        auto* m = static_cast<std::uint8_t*>(std::aligned_alloc(4096, worker::kPageMapBytes));
        std::memset(m + worker::kPageHeaderBytes, 0xA5, worker::kRingMax);
        return m;
    }();
    return map;
}

struct Quiet : acquisition::ScanMonitor {};

// A frame whose page the harness would rather not allocate.
bool tooLarge(std::string_view payload) {
    if (payload.size() != 8 * sizeof(std::int64_t)) return false;
    std::int64_t v[8];
    std::memcpy(v, payload.data(), sizeof v);
    const std::int64_t pixels = v[3], lines = v[4];
    if (pixels <= 0 || lines <= 0) return false;
    return static_cast<std::uint64_t>(pixels) * static_cast<std::uint64_t>(lines) * 6 >
           kMaxFrameBytes;
}

std::int64_t dataEnd(std::string_view payload) {
    std::int64_t end = 0;
    if (payload.size() == sizeof end) std::memcpy(&end, payload.data(), sizeof end);
    return end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    std::size_t pattern = data[0] | std::size_t(data[1]) << 8;
    data += 2;
    size -= 2;
    if (pattern > size) pattern = size;
    std::uint8_t* map = pageMap();
    std::memset(map, 0, worker::kPageHeaderBytes);
    std::uint8_t* ring = map + worker::kPageHeaderBytes;
    if (pattern == 0) {
        std::memset(ring, 0xA5, worker::kRingMin);
    } else {
        std::memcpy(ring, data, pattern);
        for (std::size_t have = pattern; have < worker::kRingMin; have *= 2)
            std::memcpy(ring + have, ring, std::min(have, worker::kRingMin - have));
    }
    data += pattern;
    size -= pattern;
    if (size == 0) return 0;
    const std::size_t piece = data[0] ? data[0] : size;
    ++data;
    --size;

    Quiet monitor;
    ScanReports reports(map, worker::kPageMapBytes, monitor);
    unsigned rowSum = 0;
    reports.onFrame([&](const acquisition::FrameParameters&) {
        reports.builder()->setRowObserver([&](int y, const std::uint8_t* row) {
            const int bytes = static_cast<int>(imaging::Raster::minStride(
                reports.builder()->width(), reports.builder()->bitsPerPixel()));
            for (int i = 0; i < bytes; ++i) rowSum += row[i];
            rowSum += static_cast<unsigned>(y);
        });
    });
    acquisition::wire::Inbox inbox(-1);
    std::uint64_t dataBytes = 0, consumed = 0;
    for (std::size_t at = 0; at < size && !reports.ended(); at += piece) {
        inbox.feed({reinterpret_cast<const char*>(data + at), std::min(piece, size - at)});
        Msg type{};
        std::string payload;
        while (!reports.ended() && inbox.next(&type, &payload)) {
            if (type == Msg::Frame && tooLarge(payload)) return 0;
            if (type == Msg::Data) {
                const std::int64_t end = dataEnd(payload);
                if (end > 0 && static_cast<std::uint64_t>(end) > consumed) {
                    dataBytes += static_cast<std::uint64_t>(end) - consumed;
                    if (dataBytes > kMaxDataBytes) return 0;
                }
            }
            reports.handle(type, payload);
            if (type == Msg::Data && reports.state() == ScanReports::State::InFrame)
                consumed = static_cast<std::uint64_t>(dataEnd(payload));
        }
        if (inbox.oversized()) reports.broken("a report too long");
    }
    // The wedged driver's way out, for a page whose bytes are all here.
    if (!reports.ended() && reports.pageIsIn()) reports.endPageHere();
    if (reports.ended() && reports.status() == ScanReports::Status::Ok) {
        if (!reports.builder() || !reports.builder()->complete()) std::abort();
        const imaging::Raster page = reports.builder()->take(300, 300);
        if (page.pixels.size() != static_cast<std::size_t>(page.height) * page.stride) std::abort();
        for (std::uint8_t b : page.pixels) rowSum += b;
    }
    if (reports.ended() && reports.status() != ScanReports::Status::Ok &&
        reports.message().english().size() >
            (acquisition::wire::kMaxTextValues + 1) * acquisition::wire::kMaxStringBytes)
        std::abort();
    if (rowSum == 0xFFFFFFFFu) std::puts("");
    return 0;
}
