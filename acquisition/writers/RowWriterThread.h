#pragma once

// The thread behind a spool: rows handed over by the scan are copied and
// stored, in the order they came, on a thread of their own, so writing
// overlaps the scan and the scan keeps no page for it. The copies waiting
// are bounded: should the thread fall that far behind, put() waits.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace acquisition {

class RowWriterThread {
  public:
    using StoreRow = std::function<void(int y, const std::uint8_t* row)>;
    using Finish = std::function<void()>;

    static constexpr std::size_t kMaxWaitingBytes = 8u << 20;

    RowWriterThread() = default;
    ~RowWriterThread() { stop(); }
    RowWriterThread(const RowWriterThread&) = delete;
    RowWriterThread& operator=(const RowWriterThread&) = delete;

    // Rows are rowBytes long; finish runs on the thread after the last row.
    void start(std::size_t rowBytes, StoreRow store, Finish finish = {});
    bool running() const { return thread_.joinable(); }
    // Copies the row; it may be reused as soon as put() returns.
    void put(int y, const std::uint8_t* row);
    // Stores what is queued, runs finish and joins the thread.
    void stop();
    // Bytes of rows copied and not yet stored.
    std::size_t waitingBytes();

  private:
    void run();

    StoreRow store_;
    Finish finish_;
    std::size_t rowBytes_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable room_;
    std::deque<std::pair<int, std::vector<std::uint8_t>>> queue_;
    std::vector<std::vector<std::uint8_t>> spare_;  // stored rows' buffers, for the next
    std::size_t waiting_ = 0;
    bool closing_ = false;
    std::thread thread_;
};

}  // namespace acquisition
