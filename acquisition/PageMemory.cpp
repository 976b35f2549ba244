#include "acquisition/PageMemory.h"

#include <malloc.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace acquisition::pagememory {

namespace {

using Clock = std::chrono::steady_clock;

class Keeper {
  public:
    static Keeper& instance() {
        // Never destroyed: its thread lives as long as the program.
        static auto* keeper = new Keeper;
        return *keeper;
    }

    std::vector<std::uint8_t> take() {
        std::lock_guard<std::mutex> hold(lock_);
        return std::move(pixels_);
    }

    void keep(std::vector<std::uint8_t> pixels) {
        std::vector<std::uint8_t> old;
        {
            std::lock_guard<std::mutex> hold(lock_);
            // The larger one is kept: the next page is most likely alike.
            if (pixels.size() >= pixels_.size()) std::swap(pixels, pixels_);
            old = std::move(pixels);
            deadline_ = Clock::now() + period_;
            armed_ = true;
            if (!thread_) {
                thread_ = true;
                std::thread([this] { run(); }).detach();
            }
        }
        wake_.notify_one();
    }

    std::size_t kept() {
        std::lock_guard<std::mutex> hold(lock_);
        return pixels_.capacity();
    }

    void setQuietPeriod(std::chrono::milliseconds period) {
        std::lock_guard<std::mutex> hold(lock_);
        period_ = period;
    }

  private:
    void run() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [this] { return armed_; });
            if (wake_.wait_until(hold, deadline_, [this] { return Clock::now() >= deadline_; })) {
                armed_ = false;
                std::vector<std::uint8_t> quiet = std::move(pixels_);
                hold.unlock();
                quiet = {};
                // What the scan's writers left in the allocator goes back too.
                ::malloc_trim(0);
                hold.lock();
            }
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<std::uint8_t> pixels_;
    Clock::time_point deadline_{};
    std::chrono::milliseconds period_ = kQuietPeriod;
    bool armed_ = false;
    bool thread_ = false;
};

}  // namespace

std::vector<std::uint8_t> take() {
    return Keeper::instance().take();
}

void keep(std::vector<std::uint8_t> pixels) {
    if (pixels.capacity() == 0) return;
    Keeper::instance().keep(std::move(pixels));
}

std::size_t kept() {
    return Keeper::instance().kept();
}

void setQuietPeriod(std::chrono::milliseconds period) {
    Keeper::instance().setQuietPeriod(period);
}

void shareOneHeap() {
    ::mallopt(M_ARENA_MAX, 1);
}

}  // namespace acquisition::pagememory
