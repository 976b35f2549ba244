#pragma once

// Reads files back with libraries and tools nobody here wrote, as RGB.

#include "imaging/Raster.h"

#include <string>

namespace testdecode {

// Width, height and 3 bytes a pixel; width 0 when the file was not read.
struct Rgb {
    int width = 0;
    int height = 0;
    std::string why;
    std::vector<std::uint8_t> pixels;
};

Rgb png(const std::string& path);
Rgb tiff(const std::string& path);
Rgb jpeg(const std::string& path);
// Through GraphicsMagick (its own readers, libwmf for metafiles).
Rgb magick(const std::string& path, const std::string& extra = {});

// The held image as RGB, for comparing.
Rgb expected(const imaging::Raster& image);
// Largest difference of any sample; -1 when the sizes differ.
int maxDifference(const Rgb& a, const Rgb& b);
// Average difference of the samples; a large number when the sizes differ.
double meanDifference(const Rgb& a, const Rgb& b);

}  // namespace testdecode
