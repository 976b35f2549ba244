#include "acquisition/RasterOps.h"
#include "acquisition/writers/Writers.h"

#include <vector>

namespace acquisition {

bool writeTga(const imaging::Raster& src, FileSink& out) {
    imaging::Raster converted;
    if (src.bitsPerPixel == 1) converted = convertDepth(src, 8);
    const imaging::Raster& image = src.bitsPerPixel == 1 ? converted : src;
    const bool mapped = image.bitsPerPixel == 8 && !image.palette.empty();

    std::uint8_t h[18] = {};
    h[1] = mapped ? 1 : 0;
    h[2] = mapped ? 1 : image.bitsPerPixel == 24 ? 2 : 3;
    if (mapped) {
        h[5] = 0;  // 256 entries
        h[6] = 1;
        h[7] = 24;
    }
    h[12] = static_cast<std::uint8_t>(image.width);
    h[13] = static_cast<std::uint8_t>(image.width >> 8);
    h[14] = static_cast<std::uint8_t>(image.height);
    h[15] = static_cast<std::uint8_t>(image.height >> 8);
    h[16] = static_cast<std::uint8_t>(image.bitsPerPixel);
    h[17] = 0x20;  // top row first
    if (!out.write(h, sizeof h)) return false;
    if (mapped) {
        std::uint8_t pal[768];
        for (int i = 0; i < 256; ++i) {
            auto c = paletteColour(image, i);
            pal[3 * i] = c[2];
            pal[3 * i + 1] = c[1];
            pal[3 * i + 2] = c[0];
        }
        if (!out.write(pal, sizeof pal)) return false;
    }
    const std::size_t rowBytes = imaging::Raster::minStride(image.width, image.bitsPerPixel);
    std::vector<std::uint8_t> line(rowBytes);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.row(y);
        if (image.bitsPerPixel == 24) {
            for (int x = 0; x < image.width; ++x) {
                line[3 * x] = row[3 * x + 2];
                line[3 * x + 1] = row[3 * x + 1];
                line[3 * x + 2] = row[3 * x];
            }
            if (!out.write(line.data(), rowBytes)) return false;
        } else if (!out.write(row, rowBytes)) {
            return false;
        }
    }
    return true;
}

}  // namespace acquisition
