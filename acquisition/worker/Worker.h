#pragma once

// The two sides of the scan worker that share more than the message format.

#include "acquisition/ScanTypes.h"

#include <cstdint>
#include <string>

namespace acquisition::worker {

// How much of the address space each side maps for the page file: the
// largest page the imaging control holds, at 16 bits a sample, three passes.
inline constexpr std::uint64_t kPageMapBytes = 32ull << 30;

// The request as the worker reads it (the spool paths stay with the program).
std::string encodeRequest(const ScanRequest& request);
ScanRequest decodeRequest(const std::string& bytes, bool* ok);

// The worker's modes; each returns only when the program's end leaves it
// nothing to do.
int runScan();
int runSensors();

}  // namespace acquisition::worker
