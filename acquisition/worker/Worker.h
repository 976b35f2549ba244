#pragma once

// The two sides of the scan worker that share more than the message format.

#include "acquisition/ScanTypes.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace acquisition::worker {

// The page file: this header, then a ring the page's bytes pass through.
// The ring is the first frame's size up to kRingMax, so pages stay in the
// cache between the worker's write and the program's read, and pages of
// unknown height need no more room. The program says how far it has read;
// the worker waits for room (a futex on wakes) before it writes more.
struct PageHeader {
    std::atomic<std::uint64_t> consumed{0};  // page offset read by the program
    std::atomic<std::uint32_t> wakes{0};     // bumped at each such report
    std::atomic<std::uint32_t> waiting{0};   // the worker waits for room
};
inline constexpr std::uint64_t kPageHeaderBytes = 4096;
inline constexpr std::uint64_t kRingMax = 1u << 20;
inline constexpr std::uint64_t kRingMin = 64u << 10;
inline constexpr std::uint64_t kPageMapBytes = kPageHeaderBytes + kRingMax;
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

// Futex calls on a word both processes map.
void wakeWaiter(std::atomic<std::uint32_t>* word);
// Returns when *word differs from seen, on a wake, or after timeoutMs.
void waitForWake(std::atomic<std::uint32_t>* word, std::uint32_t seen, int timeoutMs);

// The request as the worker reads it (the spool paths stay with the program).
std::string encodeRequest(const ScanRequest& request);
ScanRequest decodeRequest(const std::string& bytes, bool* ok);

// The worker's modes; each returns only when the program's end leaves it
// nothing to do.
int runScan();
int runSensors();

}  // namespace acquisition::worker
