#pragma once

// The TIFF output written while the page arrives, so writing it overlaps
// the scan instead of following it. The bytes are those of the imaging
// library's TIFF writer for the finished page. A thread of its own copies
// and writes the rows; the file gets its name only when every row is in.

#include "imaging/TiffStream.h"

#include "acquisition/writers/RowWriterThread.h"

#include <cstdint>
#include <string>

namespace acquisition {

class TiffSpool {
  public:
    TiffSpool(std::string path, int width, int height, int bitsPerPixel, int xDpi, int yDpi);
    ~TiffSpool();  // discards an unfinished file
    TiffSpool(const TiffSpool&) = delete;
    TiffSpool& operator=(const TiffSpool&) = delete;

    bool ok() const { return writer_.running(); }
    // Row y in the raster's layout; rows must come top to bottom. The row is
    // copied: its memory may be reused once putRow() returns.
    void putRow(int y, const std::uint8_t* row);
    // Waits for the writes and renames the file into place when all rows
    // were written.
    bool commit();

  private:
    void stop() { writer_.stop(); }
    void store(int y, const std::uint8_t* row);

    imaging::TiffStream tiff_;
    std::size_t rowBytes_ = 0;
    int nextRow_ = 0;
    bool failed_ = false;

    RowWriterThread writer_;  // last: stops before the rest goes
};

}  // namespace acquisition
