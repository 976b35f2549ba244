/*
 * Feeds the banded PNG encoder from a RowStore that keeps only the rows its bands still need.
 */
#include "acquisition/writers/PngSpool.h"

#include "files/Parallel.h"
#include "imaging/PixelView.h"

#include <algorithm>

namespace acquisition {

PngSpool::PngSpool(std::string path, int width, int height, int bits, int xDpi, int yDpi)
    : height_(height) {
    imaging::PixelView view;
    // A layout the imaging library cannot describe leaves png_ null, so ok() is false.
    if (!imaging::describeLayout(width, height, bits, xDpi, yDpi, view)) return;
    png_ = std::make_unique<imaging::BandedPng>(
        view, [this](int y) { return rows_->row(y); }, std::move(path), files::workerThreads(),
        [this](int first, int last) { rows_->release(first, last); });
    // Room for the bands under way and the rows arriving meanwhile; the
    // rest of the page is not kept.
    const std::size_t band = view.rowBytes() * static_cast<std::size_t>(png_->largestBand());
    // At least twice the largest band, as RowStore needs more than one band: 1000-row bands of
    // 7500-byte rows give 15 MB instead of 6 MiB.
    rows_ = std::make_unique<RowStore>(height, view.rowBytes(),
                                       std::max<std::size_t>(kRowLimit, 2 * band));
}

PngSpool::~PngSpool() {
    // png_ goes first, so its workers, which read and release rows through rows_, finish while
    // rows_ still exists.
    png_.reset();
}

void PngSpool::putRow(int y, const std::uint8_t* row) {
    if (!ok() || failed_) return;
    // An out-of-order row fails the spool for good; every later row is dropped.
    if (y != nextRow_) {
        failed_ = true;
        return;
    }
    rows_->put(y, row, [this] { return png_->failed(); });
    png_->rowsAvailable(++nextRow_);
}

bool PngSpool::commit() {
    if (!ok() || failed_ || nextRow_ != height_) return false;
    const bool written = png_->finish().ok;
    png_.reset();
    return written;
}

}  // namespace acquisition
