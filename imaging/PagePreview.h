#pragma once

// A small picture of a staged page, for a list of thumbnails: read a row at
// a time and sampled down, so memory holds the small picture and one row,
// never the whole page.

#include "imaging/PdfDocument.h"

#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

struct PagePreview {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, top row first
};

// The page's picture sampled to fit maxEdge x maxEdge (never enlarged),
// unrotated; false when the file cannot be read. JPEG pages are for the
// caller's JPEG reader.
// The packed rows of a black-and-white PDF page.
bool ReadBilevelPreview(const EncodedPage& page, int maxEdge, PagePreview& out);
// A page of a TIFF document: a one-page TIFF.
bool ReadTiffPreview(const std::string& path, int maxEdge, PagePreview& out);

}  // namespace imaging
