#include "acquisition/writers/JpegSpool.h"

#include "files/AtomicFile.h"
#include "files/Parallel.h"
#include "imaging/PixelView.h"
#include "imaging/ViewEncoders.h"

#include <algorithm>

namespace acquisition {

JpegSpool::JpegSpool(std::string path, int width, int height, int bits, int xDpi, int yDpi,
                     int quality)
    : path_(std::move(path)), width_(width), bits_(bits), height_(height) {
    imaging::PixelView view;
    if (!imaging::describeLayout(width, height, bits, xDpi, yDpi, view) ||
        !imaging::jpegInBands(view) || width > 65500 || height > 65500)
        return;
    const imaging::JpegJob job = imaging::jpegJobFor(view, quality);
    // A scan is grey levels or colour; anything else goes the usual way.
    if (bits != 24 && !job.grey) return;
    // The file is written as the pieces are done, so commit() is left with
    // the last MCU row and the rename.
    file_ = std::make_unique<files::AtomicFile>(path_);
    jpeg_ = std::make_unique<imaging::BandedJpeg>(
        job, [this](int y, std::uint8_t* scratch) { return row(y, scratch); },
        files::workerThreads(), [this](int first, int last) { rows_->release(first, last); },
        [this](const std::uint8_t* data, std::size_t size) {
            return (file_->fd() >= 0 || file_->open()) && file_->write(data, size);
        });
    // Room for the pieces under way and the rows arriving meanwhile; the
    // rest of the page is not kept. A piece is about a megabyte at any
    // resolution, so this is the limit, whatever the page.
    const std::size_t band = view.rowBytes() * static_cast<std::size_t>(jpeg_->rowsAtOnce());
    rows_ = std::make_unique<RowStore>(height, view.rowBytes(),
                                       std::max<std::size_t>(kRowLimit, 2 * band));
}

JpegSpool::~JpegSpool() {
    jpeg_.reset();
}

const std::uint8_t* JpegSpool::row(int y, std::uint8_t* scratch) const {
    const std::uint8_t* in = rows_->row(y);
    if (bits_ != 1) return in;
    // Bilevel rows as the grey levels black and white.
    for (int x = 0; x < width_; ++x) scratch[x] = (in[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
    return scratch;
}

void JpegSpool::putRow(int y, const std::uint8_t* row) {
    if (!ok() || failed_) return;
    if (y != nextRow_) {
        failed_ = true;
        return;
    }
    rows_->put(y, row, [this] { return jpeg_->failed(); });
    jpeg_->rowsAvailable(++nextRow_);
}

bool JpegSpool::commit() {
    if (!ok() || failed_ || nextRow_ != height_) return false;
    std::string message;
    const bool compressed = jpeg_->finish(message);
    jpeg_.reset();
    return compressed && file_->commit();
}

}  // namespace acquisition
