#pragma once

// The rows of a page that an encoder still needs, copied as they arrive and
// let go once it is done with them, so that a spool holds a few bands of
// the page instead of the whole page. put() waits while more than the limit
// is held: the encoder is that far behind, and the scan waits for it.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace acquisition {

class RowStore {
  public:
    // limit: bytes held before put() waits; it must exceed what the encoder
    // needs at once (its largest band), or the two wait on each other.
    RowStore(int height, std::size_t rowBytes, std::size_t limit);

    // Copies row y (any order); its copy stays until released. While it
    // waits for room, stalled() is asked now and then: true (the encoder
    // has failed and will release nothing) ends the wait for good.
    void put(int y, const std::uint8_t* row, const std::function<bool()>& stalled = {});
    // Row y as put, or null once released. Valid until released.
    const std::uint8_t* row(int y) const { return rows_[static_cast<std::size_t>(y)].get(); }
    // Rows [first, last) are no longer needed. Any thread.
    void release(int first, int last);
    // Lets waiting put() calls through and every later one, for good (the
    // encoder has stopped).
    void stopWaiting();

    std::size_t heldBytes() const;
    std::size_t peakBytes() const;
    std::size_t limit() const { return limit_; }

  private:
    std::size_t rowBytes_;
    std::size_t limit_;
    std::vector<std::unique_ptr<std::uint8_t[]>> rows_;
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::size_t held_ = 0;
    std::size_t peak_ = 0;
    bool stopped_ = false;
};

}  // namespace acquisition
