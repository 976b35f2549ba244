#include "acquisition/writers/TiffSpool.h"

#include "imaging/PixelView.h"
#include "imaging/Raster.h"

#include <cstring>

namespace acquisition {

TiffSpool::TiffSpool(std::string path, int width, int height, int bits, int xDpi, int yDpi)
    : tiff_(std::move(path)) {
    imaging::Raster layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerPixel = bits;
    layout.xDpi = xDpi;
    layout.yDpi = yDpi;
    imaging::PixelView view;
    if (!imaging::describeRaster(layout, view, nullptr) || !tiff_.open(view)) return;
    rowBytes_ = view.rowBytes();
    writer_ = std::thread([this] { run(); });
}

TiffSpool::~TiffSpool() {
    stop();
}

void TiffSpool::stop() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void TiffSpool::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) break;
        std::deque<std::pair<int, const std::uint8_t*>> rows;
        rows.swap(queue_);
        lock.unlock();
        for (const auto& [y, row] : rows) store(y, row);
        lock.lock();
    }
}

void TiffSpool::putRow(int y, const std::uint8_t* row) {
    if (!ok()) return;
    bool wasEmpty;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wasEmpty = queue_.empty();
        queue_.emplace_back(y, row);
    }
    // The writer only waits on an empty queue.
    if (wasEmpty) wake_.notify_one();
}

void TiffSpool::store(int y, const std::uint8_t* row) {
    if (failed_) return;
    // The file is written front to back; a row out of order cannot be placed.
    std::uint8_t* out = y == nextRow_ ? tiff_.nextRow() : nullptr;
    if (!out) {
        failed_ = true;
        return;
    }
    std::memcpy(out, row, rowBytes_);
    ++nextRow_;
    failed_ = !tiff_.endRow();
}

bool TiffSpool::commit() {
    if (!ok()) return false;
    stop();
    return !failed_ && tiff_.commit();
}

}  // namespace acquisition
