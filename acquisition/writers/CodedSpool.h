#pragma once

// A file of a format written front to back (PCX, TGA), coded row by row
// while the page arrives, on a thread of its own; the file gets its name
// only when every row is in. The bytes are those of the format's writer
// for the finished page.

#include "acquisition/writers/FileSink.h"
#include "acquisition/writers/RowWriterThread.h"
#include "acquisition/writers/Writers.h"

#include <cstdint>
#include <memory>
#include <string>

namespace acquisition {

class CodedSpool {
  public:
    using MakeCoder = std::unique_ptr<RowCoder> (*)(const imaging::Raster& shape);
    // Not begun (ok() false) when the format cannot hold the page.
    CodedSpool(std::string path, int width, int height, int bitsPerPixel, int xDpi, int yDpi,
               MakeCoder makeCoder, int formatCode);
    ~CodedSpool();  // discards an unfinished file
    CodedSpool(const CodedSpool&) = delete;
    CodedSpool& operator=(const CodedSpool&) = delete;

    bool ok() const { return writer_.running(); }
    // Row y in the raster's layout; rows must come top to bottom. The row is
    // copied: its memory may be reused once putRow() returns.
    void putRow(int y, const std::uint8_t* row);
    // Waits for the writes and puts the file in place when all rows were
    // written.
    bool commit();

  private:
    void store(int y, const std::uint8_t* row);

    FileSink sink_;
    std::unique_ptr<RowCoder> coder_;
    int height_ = 0;
    int nextRow_ = 0;
    bool failed_ = false;

    RowWriterThread writer_;  // last: stops before the rest goes
};

}  // namespace acquisition
