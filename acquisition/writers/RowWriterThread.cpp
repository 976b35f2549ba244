/*
 * Runs one writer thread fed by put(). run() takes the whole queue at once and passes each row to
 * store_ outside the lock, then keeps a few of the buffers for later copies. Once stop() sets
 * closing_ and the queue is empty, finish_ runs on that thread before join() returns. stop()
 * returns at once when no thread is running.
 */
#include "acquisition/writers/RowWriterThread.h"

#include <cstring>

namespace acquisition {

void RowWriterThread::start(std::size_t rowBytes, StoreRow store, Finish finish) {
    rowBytes_ = rowBytes;
    store_ = std::move(store);
    finish_ = std::move(finish);
    thread_ = std::thread([this] { run(); });
}

void RowWriterThread::put(int y, const std::uint8_t* row) {
    bool wasEmpty;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // A row is admitted while the bytes waiting are under the bound, so they can pass it by at
        // most one row.
        room_.wait(lock, [this] { return waiting_ < kMaxWaitingBytes; });
        std::vector<std::uint8_t> copy;
        // Reuses a stored row's buffer when one is kept, so assign needs no new allocation once
        // that buffer is large enough.
        if (!spare_.empty()) {
            copy = std::move(spare_.back());
            spare_.pop_back();
        }
        copy.assign(row, row + rowBytes_);
        wasEmpty = queue_.empty();
        queue_.emplace_back(y, std::move(copy));
        waiting_ += rowBytes_;
    }
    // The thread only waits on an empty queue.
    if (wasEmpty) wake_.notify_one();
}

std::size_t RowWriterThread::waitingBytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
}

void RowWriterThread::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
    thread_.join();
    queue_.clear();
    spare_.clear();
    waiting_ = 0;
}

void RowWriterThread::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        // Closing with rows still queued stores them first; the loop ends only on an empty queue.
        if (queue_.empty()) break;
        std::deque<std::pair<int, std::vector<std::uint8_t>>> rows;
        // put() can queue more rows while these are stored; waiting_ drops only after storing, so
        // the bound counts rows in progress too.
        rows.swap(queue_);
        lock.unlock();
        for (const auto& [y, row] : rows) store_(y, row.data());
        lock.lock();
        waiting_ -= rows.size() * rowBytes_;
        // A few buffers are kept for the next rows; the rest go.
        for (auto& row : rows)
            if (spare_.size() < 64) spare_.push_back(std::move(row.second));
        room_.notify_all();
    }
    lock.unlock();
    if (finish_) finish_();
}

}  // namespace acquisition
