/*
 * Writes a page's rows into a TIFF stream on a worker thread as they arrive. The writer thread
 * starts only when the layout and the stream both open, so ok() tells whether construction
 * succeeded. Rows go through the thread to store(), and commit() stops the thread before
 * committing the stream.
 */
#include "acquisition/writers/TiffSpool.h"

#include "imaging/PixelView.h"

#include <cstring>

namespace acquisition {

TiffSpool::TiffSpool(std::string path, int width, int height, int bits, int xDpi, int yDpi)
    : tiff_(std::move(path)) {
    imaging::PixelView view;
    if (!imaging::describeLayout(width, height, bits, xDpi, yDpi, view) || !tiff_.open(view))
        return;
    rowBytes_ = view.rowBytes();
    writer_.start(rowBytes_, [this](int y, const std::uint8_t* row) { store(y, row); });
}

TiffSpool::~TiffSpool() {
    stop();
}

void TiffSpool::putRow(int y, const std::uint8_t* row) {
    if (!ok()) return;
    writer_.put(y, row);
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
    // Stopping first lets every queued row reach store() before failed_ is read.
    stop();
    return !failed_ && tiff_.commit();
}

}  // namespace acquisition
