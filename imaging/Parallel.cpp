/*
 * Worker count: hardware concurrency clamped to 1..8, so an unknown count (0) gives 1.
 */
#include "imaging/Parallel.h"

namespace imaging {

int workerThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(n, 1u, 8u));
}

}  // namespace imaging
