#pragma once

// The formats the program writes itself: PCX, TGA and the two metafile kinds
// (a page-sized picture record holding the bitmap). Each writes the whole
// file into an open sink and reports false on the first failed write; the
// caller commits the sink.

#include "acquisition/writers/FileSink.h"
#include "imaging/Raster.h"
#include "resources/UserText.h"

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

// False (with why) when a format's header fields cannot hold the image.
bool fitsFormat(const imaging::Raster& image, int formatCode, std::string* why);

}  // namespace acquisition
