#include "acquisition/RasterOps.h"
#include "acquisition/writers/Writers.h"

#include <algorithm>
#include <vector>

namespace acquisition {

namespace {
// One plane line, runs of at most 63; a byte with both high bits set always
// goes as a run so it is not read as a count.
void encodeRun(const std::uint8_t* in, std::size_t n, std::vector<std::uint8_t>& out) {
    std::size_t i = 0;
    while (i < n) {
        std::uint8_t v = in[i];
        std::size_t run = 1;
        while (i + run < n && run < 63 && in[i + run] == v) ++run;
        if (run > 1 || v >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
        out.push_back(v);
        i += run;
    }
}
}  // namespace

bool writePcx(const imaging::Raster& src, FileSink& out) {
    const imaging::Raster& image = src;
    const int bits = image.bitsPerPixel;
    const int planes = bits == 24 ? 3 : 1;
    const int planeBits = bits == 1 ? 1 : 8;
    std::size_t planeBytes = imaging::Raster::minStride(image.width, planeBits);
    planeBytes += planeBytes & 1;  // lines have an even length

    std::uint8_t header[128] = {};
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = static_cast<std::uint8_t>(planeBits);
    auto put16 = [&](int at, int v) {
        header[at] = static_cast<std::uint8_t>(v);
        header[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    put16(8, image.width - 1);
    put16(10, image.height - 1);
    put16(12, image.xDpi);
    put16(14, image.yDpi);
    if (bits == 1) {
        for (int i = 0; i < 2; ++i) {
            auto c = paletteColour(image, i);
            for (int k = 0; k < 3; ++k) header[16 + 3 * i + k] = c[k];
        }
    }
    header[65] = static_cast<std::uint8_t>(planes);
    put16(66, static_cast<int>(planeBytes));
    put16(68, bits == 8 && image.palette.empty() ? 2 : 1);
    if (!out.write(header, sizeof header)) return false;

    std::vector<std::uint8_t> plane(planeBytes, 0);
    std::vector<std::uint8_t> coded;
    coded.reserve(planeBytes * planes * 2);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.row(y);
        coded.clear();
        for (int p = 0; p < planes; ++p) {
            if (bits == 24) {
                for (int x = 0; x < image.width; ++x) plane[x] = row[3 * x + p];
            } else {
                const std::size_t n = imaging::Raster::minStride(image.width, bits);
                std::copy(row, row + n, plane.begin());
            }
            encodeRun(plane.data(), plane.size(), coded);
        }
        if (!out.write(coded.data(), coded.size())) return false;
    }
    if (bits == 8) {
        if (!out.u8(0x0C)) return false;
        std::uint8_t pal[768];
        for (int i = 0; i < 256; ++i) {
            auto c = paletteColour(image, i);
            for (int k = 0; k < 3; ++k) pal[3 * i + k] = c[k];
        }
        if (!out.write(pal, sizeof pal)) return false;
    }
    return true;
}

}  // namespace acquisition
