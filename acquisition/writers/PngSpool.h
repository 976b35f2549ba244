#pragma once

// A PNG output compressed while the page arrives: each band of rows is
// filtered and deflated as soon as its rows are in and written in order, so
// only the last small band is left when the scan ends. The bytes are those
// of the imaging library's PNG writer for the finished page.

#include "acquisition/writers/RowStore.h"
#include "imaging/PngBands.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace acquisition {

class PngSpool {
  public:
    PngSpool(std::string path, int width, int height, int bitsPerPixel, int xDpi, int yDpi);
    ~PngSpool();  // abandons the work; nothing is written
    PngSpool(const PngSpool&) = delete;
    PngSpool& operator=(const PngSpool&) = delete;

    bool ok() const { return png_ && png_->ok(); }
    // Row y in the raster's layout; rows must come top to bottom. The row is
    // copied and kept only until the bands that read it are deflated; its
    // memory may be reused once putRow() returns.
    void putRow(int y, const std::uint8_t* row);
    // The most bytes of rows held at once so far.
    std::size_t peakRowBytes() const { return rows_ ? rows_->peakBytes() : 0; }
    // Bytes of rows held before the scan waits for the encoder, at least.
    static constexpr std::size_t kRowLimit = 6u << 20;
    // Compresses what is left and puts the file in place when all rows came.
    bool commit();

  private:
    int height_ = 0;
    std::unique_ptr<RowStore> rows_;
    int nextRow_ = 0;
    bool failed_ = false;
    std::unique_ptr<imaging::BandedPng> png_;  // last: its workers read the rest
};

}  // namespace acquisition
