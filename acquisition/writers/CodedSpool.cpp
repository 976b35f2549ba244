/*
 * Codes a page into a front-to-back file format. writeByRows does this for a whole raster, and
 * CodedSpool does it as rows arrive: its writer thread passes each row to the RowCoder, which
 * writes to a FileSink. A row out of order fails the whole file. commit() ends the coder and
 * commits the sink only after every row has come in order.
 */
#include "acquisition/writers/CodedSpool.h"

namespace acquisition {

// Carries over the dimensions, resolution and palette only.
imaging::Raster shapeOf(const imaging::Raster& image) {
    imaging::Raster shape;
    shape.width = image.width;
    shape.height = image.height;
    shape.bitsPerPixel = image.bitsPerPixel;
    shape.xDpi = image.xDpi;
    shape.yDpi = image.yDpi;
    shape.palette = image.palette;
    return shape;
}

bool writeByRows(const imaging::Raster& image, RowCoder& coder, FileSink& out) {
    if (!coder.begin(out)) return false;
    for (int y = 0; y < image.height; ++y)
        if (!coder.row(image.row(y), out)) return false;
    return coder.end(out);
}

CodedSpool::CodedSpool(std::string path, int width, int height, int bits, int xDpi, int yDpi,
                       MakeCoder makeCoder, int formatCode)
    : sink_(std::move(path)), height_(height) {
    imaging::Raster shape;
    shape.width = width;
    shape.height = height;
    shape.bitsPerPixel = bits;
    shape.xDpi = xDpi;
    shape.yDpi = yDpi;
    if (!fitsFormat(shape, formatCode, nullptr) || !sink_.open()) return;
    coder_ = makeCoder(shape);
    // The writer starts only after the format, the sink and the coder all accept the page, so any
    // failure here leaves ok() false.
    if (!coder_->begin(sink_)) return;
    writer_.start(imaging::Raster::minStride(width, bits),
                  [this](int y, const std::uint8_t* row) { store(y, row); });
}

CodedSpool::~CodedSpool() {
    writer_.stop();
}

void CodedSpool::putRow(int y, const std::uint8_t* row) {
    if (!ok()) return;
    writer_.put(y, row);
}

void CodedSpool::store(int y, const std::uint8_t* row) {
    // The file is written front to back; a row out of order cannot be placed.
    if (failed_ || y != nextRow_) {
        failed_ = true;
        return;
    }
    ++nextRow_;
    failed_ = !coder_->row(row, sink_);
}

bool CodedSpool::commit() {
    if (!ok()) return false;
    writer_.stop();
    return !failed_ && nextRow_ == height_ && coder_->end(sink_) && sink_.commit();
}

}  // namespace acquisition
