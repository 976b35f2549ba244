#pragma once

// Reading an uncompressed Windows bitmap (1, 4, 8 or 24 bits) into a Raster.

#include "imaging/Raster.h"

#include <string>

namespace imaging {

struct ReadResult {
    bool ok = false;
    std::string message;  // why it failed; empty on success
    explicit operator bool() const { return ok; }
};

// Fills raster with the bitmap at path: rows top-down, 24-bit pixels as
// R, G, B, 4-bit pixels widened to 8-bit palette indices, the resolution in
// dots per inch. raster is left alone on failure.
ReadResult readBmp(const std::string& path, Raster& raster);

}  // namespace imaging
