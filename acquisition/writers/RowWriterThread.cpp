#include "acquisition/writers/RowWriterThread.h"

namespace acquisition {

void RowWriterThread::start(StoreRow store, Finish finish) {
    store_ = std::move(store);
    finish_ = std::move(finish);
    thread_ = std::thread([this] { run(); });
}

void RowWriterThread::put(int y, const std::uint8_t* row) {
    bool wasEmpty;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wasEmpty = queue_.empty();
        queue_.emplace_back(y, row);
    }
    // The thread only waits on an empty queue.
    if (wasEmpty) wake_.notify_one();
}

void RowWriterThread::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void RowWriterThread::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) break;
        std::deque<std::pair<int, const std::uint8_t*>> rows;
        rows.swap(queue_);
        lock.unlock();
        for (const auto& [y, row] : rows) store_(y, row);
        lock.lock();
    }
    lock.unlock();
    if (finish_) finish_();
}

}  // namespace acquisition
