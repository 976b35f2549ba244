#pragma once

// The formats the program writes itself: PCX, TGA and the two metafile kinds
// (a page-sized picture record holding the bitmap). Each writes the whole
// file into an open sink and reports false on the first failed write; the
// caller commits the sink.

#include "acquisition/writers/FileSink.h"
#include "imaging/Raster.h"
#include "resources/UserText.h"

#include <cstdint>
#include <memory>
#include <string>

namespace acquisition {

// 1, 8 and 24 bits, run-length coded, as stored.
bool writePcx(const imaging::Raster& image, FileSink& out);
// 8 and 24 bits (1-bit images are written as 8-bit grey), uncompressed,
// top row first.
bool writeTga(const imaging::Raster& image, FileSink& out);
// A placeable metafile: window set to the image's size, one stretched
// device-independent bitmap, end of file. 1, 8 and 24 bits.
bool writeWmf(const imaging::Raster& image, FileSink& out);
// An enhanced metafile: header, one stretched bitmap record, end of file.
bool writeEmf(const imaging::Raster& image, FileSink& out);

// A format written front to back, a row at a time (PCX, TGA): its header
// from the image's shape, each row top to bottom, then its end. So the
// whole image and the page arriving row by row give the same bytes.
class RowCoder {
  public:
    virtual ~RowCoder() = default;
    virtual bool begin(FileSink& out) = 0;
    virtual bool row(const std::uint8_t* row, FileSink& out) = 0;
    virtual bool end(FileSink& out) = 0;
};
std::unique_ptr<RowCoder> pcxCoder(const imaging::Raster& shape);
std::unique_ptr<RowCoder> tgaCoder(const imaging::Raster& shape);
// The image without its pixels: size, depth, resolution and palette.
imaging::Raster shapeOf(const imaging::Raster& image);
bool writeByRows(const imaging::Raster& image, RowCoder& coder, FileSink& out);

// False (with why) when a format's header fields cannot hold the image.
bool fitsFormat(const imaging::Raster& image, int formatCode, std::string* why);

}  // namespace acquisition
