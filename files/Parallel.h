#pragma once

// Small helpers for splitting codec work over threads.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace files {

// The number of worker threads the codecs use (1 to 8).
int workerThreads();
// Threads worth starting for work on `pixels` pixels: one per quarter
// megapixel, at most workerThreads().
int threadsFor(std::int64_t pixels);

// Runs body(band, first, last) over [0, count) split into `bands` parts, one
// thread each; the calling thread takes band 0.
template <typename Body>
void parallelBands(int count, int bands, Body body) {
    bands = std::max(1, std::min(bands, count));
    std::vector<std::thread> threads;
    for (int i = 1; i < bands; ++i) {
        const int first = static_cast<int>(std::int64_t(count) * i / bands);
        const int last = static_cast<int>(std::int64_t(count) * (i + 1) / bands);
        threads.emplace_back([=, &body] { body(i, first, last); });
    }
    body(0, 0, static_cast<int>(std::int64_t(count) / bands));
    for (auto& t : threads) t.join();
}

// Produces items 0..count-1 on worker threads and consumes them in order on
// the calling thread, with at most `window` items produced ahead of the
// consumer so memory stays bounded. consume returns false to stop early.
template <typename Result, typename Produce, typename Consume>
bool orderedPipeline(int count, int threads, int window, Produce produce, Consume consume) {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::optional<Result>> ready;  // slot i - consumed
    int nextToProduce = 0;
    int consumed = 0;
    bool stop = false;
    ready.resize(static_cast<std::size_t>(std::max(window, 1)));

    auto worker = [&] {
        for (;;) {
            int index;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || nextToProduce < consumed + window; });
                if (stop || nextToProduce >= count) return;
                index = nextToProduce++;
            }
            Result result = produce(index);
            {
                std::lock_guard lock(mutex);
                ready[static_cast<std::size_t>(index - consumed)] = std::move(result);
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < std::max(1, threads); ++i) pool.emplace_back(worker);
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        std::optional<Result> item;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return ready.front().has_value(); });
            item = std::move(ready.front());
            ready.pop_front();
            ready.emplace_back();
            ++consumed;
        }
        changed.notify_all();
        ok = consume(i, std::move(*item));
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    changed.notify_all();
    for (auto& t : pool) t.join();
    return ok;
}

}  // namespace files
