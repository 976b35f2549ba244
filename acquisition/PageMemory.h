#pragma once

// The memory of the last page, kept for the next scan: a page of tens of
// megabytes costs thousands of page faults, each clearing a fresh page, when
// it is allocated anew. What is kept is given back to the system after a
// quiet period without scans (and the allocator's free memory with it), so
// an idle program returns to its size before the scan.

#include <chrono>
#include <cstdint>
#include <vector>

namespace acquisition::pagememory {

inline constexpr std::chrono::seconds kQuietPeriod{45};

// The kept page's memory (size and contents as it was left), or an empty one.
std::vector<std::uint8_t> take();
// Keeps pixels for the next page; the quiet period starts again.
void keep(std::vector<std::uint8_t> pixels);
// Bytes kept now.
std::size_t kept();
// For tests: the quiet period from now on.
void setQuietPeriod(std::chrono::milliseconds period);
// Every thread allocates from the main heap, whose free memory the quiet
// period's trim gives back whole. Threads with heaps of their own (the
// encoders' workers) would each keep megabytes of freed memory that no trim
// returns. Called at the program's start, before it has threads.
void shareOneHeap();

}  // namespace acquisition::pagememory
