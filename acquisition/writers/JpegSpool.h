#pragma once

// A JPEG of the page compressed while the page arrives: each band's first
// pass starts as soon as its rows are in, so only the second is left when the
// scan ends. The bytes are those the imaging library's conversion makes of
// the temporary scan bitmap of the same page, at the same quality.

#include "acquisition/writers/RowStore.h"
#include "files/AtomicFile.h"
#include "imaging/JpegBands.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace acquisition {

class JpegSpool {
  public:
    // quality 0..100. Only pages large enough to be compressed in bands
    // are taken; ok() tells.
    JpegSpool(std::string path, int width, int height, int bitsPerPixel, int xDpi, int yDpi,
              int quality);
    ~JpegSpool();  // abandons the work; nothing is written
    JpegSpool(const JpegSpool&) = delete;
    JpegSpool& operator=(const JpegSpool&) = delete;

    bool ok() const { return jpeg_ != nullptr; }
    // Row y in the raster's layout; rows must come top to bottom. The row is
    // copied and kept only until the bands that read it are compressed; its
    // memory may be reused once putRow() returns.
    void putRow(int y, const std::uint8_t* row);
    // The most bytes of rows held at once so far.
    std::size_t peakRowBytes() const { return rows_ ? rows_->peakBytes() : 0; }
    // Compresses what is left and writes the file when all rows came.
    bool commit();

    // Bytes of rows held before the scan waits for the encoder, at least.
    static constexpr std::size_t kRowLimit = 6u << 20;

  private:
    const std::uint8_t* row(int y, std::uint8_t* scratch) const;

    std::string path_;
    int width_ = 0;
    int bits_ = 0;
    int height_ = 0;
    std::unique_ptr<RowStore> rows_;
    int nextRow_ = 0;
    bool failed_ = false;
    std::unique_ptr<files::AtomicFile> file_;    // the JPEG as it is joined
    std::unique_ptr<imaging::BandedJpeg> jpeg_;  // last: its workers read the rest
};

}  // namespace acquisition
