#include "acquisition/writers/JpegSpool.h"

#include "files/AtomicFile.h"
#include "files/Parallel.h"
#include "imaging/PixelView.h"
#include "imaging/ViewEncoders.h"

namespace acquisition {

JpegSpool::JpegSpool(std::string path, int width, int height, int bits, int xDpi, int yDpi,
                     int quality)
    : path_(std::move(path)), width_(width), bits_(bits) {
    imaging::PixelView view;
    if (!imaging::describeLayout(width, height, bits, xDpi, yDpi, view) ||
        !imaging::jpegInBands(view) || width > 65500 || height > 65500)
        return;
    const imaging::JpegJob job = imaging::jpegJobFor(view, quality);
    // A scan is grey levels or colour; anything else goes the usual way.
    if (bits != 24 && !job.grey) return;
    rows_.resize(static_cast<std::size_t>(height));
    jpeg_ = std::make_unique<imaging::BandedJpeg>(
        job, [this](int y, std::uint8_t* scratch) { return row(y, scratch); },
        files::workerThreads());
}

JpegSpool::~JpegSpool() = default;

const std::uint8_t* JpegSpool::row(int y, std::uint8_t* scratch) const {
    const std::uint8_t* in = rows_[static_cast<std::size_t>(y)];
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
    rows_[static_cast<std::size_t>(y)] = row;
    jpeg_->rowsAvailable(++nextRow_);
}

bool JpegSpool::commit() {
    if (!ok() || failed_ || nextRow_ != static_cast<int>(rows_.size())) return false;
    std::vector<std::uint8_t> data;
    std::string message;
    const bool compressed = jpeg_->finish(data, message);
    jpeg_.reset();
    if (!compressed) return false;
    return files::writeAtomically(path_, data.data(), data.size());
}

}  // namespace acquisition
