#pragma once

// The thread behind a spool: rows handed over by the scan are stored, in
// the order they came, on a thread of their own, so writing overlaps the
// scan. The row memory must stay valid until stop() returns.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace acquisition {

class RowWriterThread {
  public:
    using StoreRow = std::function<void(int y, const std::uint8_t* row)>;
    using Finish = std::function<void()>;

    RowWriterThread() = default;
    ~RowWriterThread() { stop(); }
    RowWriterThread(const RowWriterThread&) = delete;
    RowWriterThread& operator=(const RowWriterThread&) = delete;

    // finish runs on the thread after the last row.
    void start(StoreRow store, Finish finish = {});
    bool running() const { return thread_.joinable(); }
    void put(int y, const std::uint8_t* row);
    // Stores what is queued, runs finish and joins the thread.
    void stop();

  private:
    void run();

    StoreRow store_;
    Finish finish_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<int, const std::uint8_t*>> queue_;
    bool closing_ = false;
    std::thread thread_;
};

}  // namespace acquisition
