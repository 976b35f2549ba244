#pragma once

// An uncompressed TIFF written a row at a time, so that a page can be
// written while it arrives. Written under a temporary name beside the
// target and renamed into place by commit(); destroying an uncommitted
// stream leaves nothing behind.

#include "imaging/PixelView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace imaging {

class TiffStream {
  public:
    explicit TiffStream(std::string path);
    ~TiffStream();
    TiffStream(const TiffStream&) = delete;
    TiffStream& operator=(const TiffStream&) = delete;

    // Starts the file for a picture laid out as layout; its rows are not read.
    bool open(const PixelView& layout);
    // The next row to fill, rowBytes() of it in the file's form: R G B,
    // grey levels or palette indices. Valid until endRow().
    std::uint8_t* nextRow();
    // Done with the row; writes a strip when one is full.
    bool endRow();
    int rowsWritten() const { return rowsWritten_; }
    // Writes the directory and renames the file into place once every row
    // is in.
    bool commit();
    const std::string& error() const { return error_; }
    // errno of the failing write, 0 when none or not known.
    int errorCode() const { return errorCode_; }

  private:
    struct State;
    bool fail();

    std::string path_;
    std::unique_ptr<State> state_;
    std::string error_;
    int errorCode_ = 0;
    int rowsWritten_ = 0;
};

}  // namespace imaging
