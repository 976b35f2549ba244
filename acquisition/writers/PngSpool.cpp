#include "acquisition/writers/PngSpool.h"

#include "files/Parallel.h"
#include "imaging/PixelView.h"

namespace acquisition {

PngSpool::PngSpool(std::string path, int width, int height, int bits, int xDpi, int yDpi) {
    imaging::PixelView view;
    if (!imaging::describeLayout(width, height, bits, xDpi, yDpi, view)) return;
    rows_.resize(static_cast<std::size_t>(height));
    png_ = std::make_unique<imaging::BandedPng>(
        view, [this](int y) { return rows_[static_cast<std::size_t>(y)]; }, std::move(path),
        files::workerThreads());
}

PngSpool::~PngSpool() = default;

void PngSpool::putRow(int y, const std::uint8_t* row) {
    if (!ok() || failed_) return;
    if (y != nextRow_) {
        failed_ = true;
        return;
    }
    rows_[static_cast<std::size_t>(y)] = row;
    png_->rowsAvailable(++nextRow_);
}

bool PngSpool::commit() {
    if (!ok() || failed_ || nextRow_ != static_cast<int>(rows_.size())) return false;
    const bool written = png_->finish().ok;
    png_.reset();
    return written;
}

}  // namespace acquisition
