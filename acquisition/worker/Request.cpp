/*
 * Wraps the futex calls the page ring uses to wake and park its writer, and encodes a ScanRequest
 * field by field in the order decodeRequest reads it back.
 */
#include "acquisition/worker/Protocol.h"
#include "acquisition/worker/Worker.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace acquisition::worker {

void wakeWaiter(std::atomic<std::uint32_t>* word) {
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAKE, 1, nullptr, nullptr,
              0);
}

// FUTEX_WAIT sleeps only while the word still equals seen, so a wake already counted returns at
// once; timeoutMs 1500 becomes 1 s and 500000000 ns.
void waitForWake(std::atomic<std::uint32_t>* word, std::uint32_t seen, int timeoutMs) {
    timespec t{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAIT, seen, &t, nullptr, 0);
}

std::string encodeRequest(const ScanRequest& r) {
    wire::Encoder e;
    e.str(r.sourceName)
        .str(r.knownDevice)
        .i64(r.resolution)
        .i64(static_cast<int>(r.mode))
        .f64(r.widthMm)
        .f64(r.heightMm)
        .i64(static_cast<std::int64_t>(r.deviceOptions.size()));
    for (const auto& [key, value] : r.deviceOptions) e.str(key).str(value);
    return e.bytes();
}

ScanRequest decodeRequest(const std::string& bytes, bool* ok) {
    wire::Decoder d(bytes);
    ScanRequest r;
    r.sourceName = d.str();
    r.knownDevice = d.str();
    r.resolution = static_cast<int>(d.i64());
    r.mode = static_cast<PixelMode>(d.i64());
    r.widthMm = d.f64();
    r.heightMm = d.f64();
    const std::int64_t n = d.i64();
    // The loop stops at the first failed read, so an oversized count cannot run on, and a negative
    // one reads nothing; ok reports any failure.
    for (std::int64_t i = 0; i < n && d.ok(); ++i) {
        std::string key = d.str();
        std::string value = d.str();
        r.deviceOptions.emplace_back(std::move(key), std::move(value));
    }
    *ok = d.ok();
    return r;
}

}  // namespace acquisition::worker
