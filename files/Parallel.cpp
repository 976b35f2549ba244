#include "files/Parallel.h"

namespace files {

int workerThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(n, 1u, 8u));
}

int threadsFor(std::int64_t pixels) {
    // One thread per 2^18 pixels: 1,000,000 pixels gives 3, capped by workerThreads().
    return static_cast<int>(std::clamp<std::int64_t>(pixels >> 18, 1, workerThreads()));
}

}  // namespace files
