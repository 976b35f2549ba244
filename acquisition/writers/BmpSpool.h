#pragma once

// The temporary scan bitmap written while the page arrives, so writing it
// overlaps the scan instead of following it. Same layout as the imaging
// library's bitmap writer: 40-byte header, grey palette for 1 and 8 bits,
// bottom-up rows padded to four bytes. A thread of its own converts and
// writes the rows; the file gets its name only when every row is in.

#include "acquisition/writers/RowWriterThread.h"
#include "files/AtomicFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace acquisition {

class BmpSpool {
  public:
    BmpSpool(std::string path, int width, int height, int bitsPerPixel, int xDpi, int yDpi);
    ~BmpSpool();  // discards an unfinished file
    BmpSpool(const BmpSpool&) = delete;
    BmpSpool& operator=(const BmpSpool&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Row y in the raster's layout (top-down, R G B for 24 bits). The row is
    // copied: its memory may be reused once putRow() returns.
    void putRow(int y, const std::uint8_t* row);
    // Waits for the writes and renames the file into place when all rows
    // were written.
    bool commit();

  private:
    void stop() { writer_.stop(); }
    void discard();
    bool flush();
    void store(int y, const std::uint8_t* row);

    std::string path_;
    files::AtomicFile file_;
    int fd_ = -1;
    int width_, height_, bits_;
    std::size_t rowBytes_ = 0;
    std::uint64_t dataOffset_ = 0;
    std::vector<bool> written_;
    int rowsWritten_ = 0;
    bool failed_ = false;

    // Consecutive rows are one block of the file (in reverse order), kept
    // bottom row first in batch_.
    std::vector<std::uint8_t> batch_;
    int batchRows_ = 0;
    int batchFirst_ = 0;  // top row of the batch
    int batchCount_ = 0;

    RowWriterThread writer_;  // last: stops before the rest goes
};

}  // namespace acquisition
