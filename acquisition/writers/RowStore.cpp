/*
 * Holds copies of a page's rows between the thread that put()s them and encoder threads that read
 * and release() them. The mutex guards the slots and byte counts. The condition variable wakes
 * blocked put() calls when rows are let go or the store is stopped.
 */
#include "acquisition/writers/RowStore.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace acquisition {

RowStore::RowStore(int height, std::size_t rowBytes, std::size_t limit)
    : rowBytes_(rowBytes), limit_(limit), rows_(static_cast<std::size_t>(std::max(0, height))) {}

void RowStore::put(int y, const std::uint8_t* row, const std::function<bool()>& stalled) {
    if (y < 0 || y >= static_cast<int>(rows_.size())) return;
    // Copied before the lock is taken, so a long copy never holds up release().
    auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes_);
    std::memcpy(copy.get(), row, rowBytes_);
    std::unique_lock<std::mutex> lock(mutex_);
    const auto roomy = [this] { return stopped_ || held_ + rowBytes_ <= limit_; };
    while (!roomy()) {
        // Waits at most 20 ms at a time, then asks stalled() without the lock so release() is not
        // held up meanwhile; once stopped_ is set, the limit no longer applies.
        room_.wait_for(lock, std::chrono::milliseconds(20), roomy);
        if (!roomy() && stalled) {
            lock.unlock();
            const bool stop = stalled();
            lock.lock();
            if (stop) stopped_ = true;
        }
    }
    auto& slot = rows_[static_cast<std::size_t>(y)];
    // Putting a row twice replaces it without counting its bytes again.
    if (!slot) {
        held_ += rowBytes_;
        peak_ = std::max(peak_, held_);
    }
    slot = std::move(copy);
}

void RowStore::release(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(rows_.size()));
    // Buffers are moved out under the lock and freed after it, when gone goes out of scope.
    std::vector<std::unique_ptr<std::uint8_t[]>> gone;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int y = first; y < last; ++y) {
            auto& slot = rows_[static_cast<std::size_t>(y)];
            if (!slot) continue;
            gone.push_back(std::move(slot));
            held_ -= rowBytes_;
        }
    }
    if (!gone.empty()) room_.notify_all();
}

void RowStore::stopWaiting() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    room_.notify_all();
}

std::size_t RowStore::heldBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}

std::size_t RowStore::peakBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return peak_;
}

}  // namespace acquisition
