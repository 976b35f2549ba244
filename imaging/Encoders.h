#pragma once

// Writers for a Raster, one per format. Each writes to a temporary file
// beside the target and renames it into place, so a failure never leaves a
// half-written file behind. Reading a bitmap back into a Raster:
// imaging/BmpReader.h.

#include "imaging/Raster.h"

#include <string>

namespace imaging {

struct WriteResult {
    bool ok = false;
    std::string message;  // why it failed, for the user; empty on success
    int error = 0;        // the failing write's errno, 0 when none or not known
    explicit operator bool() const { return ok; }
};

WriteResult writeBmp(const Raster& image, const std::string& path);
WriteResult writeJpeg(const Raster& image, const std::string& path, int quality /*0..100*/);
WriteResult writePng(const Raster& image, const std::string& path);
WriteResult writeTiff(const Raster& image, const std::string& path);
WriteResult writeGif(const Raster& image, const std::string& path);

}  // namespace imaging
