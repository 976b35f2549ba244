/*
 * Opens the bitmap through SourceBitmap and copies its view row by row into a fresh Raster that
 * uses the smallest stride for 1, 8 or 24 bits. Only after that is the Raster moved into the
 * caller's raster, so a failed open leaves raster untouched.
 */
#include "imaging/BmpReader.h"

#include "imaging/SourceBitmap.h"

#include <cstring>

namespace imaging {

ReadResult readBmp(const std::string& path, Raster& raster) {
    SourceBitmap source;
    ReadResult result;
    if (!source.open(path, &result.message)) return result;
    const PixelView& v = source.view();
    Raster out;
    out.width = v.width;
    out.height = v.height;
    out.xDpi = v.xDpi;
    out.yDpi = v.yDpi;
    out.bitsPerPixel = v.format == PixelFormat::Indexed1   ? 1
                       : v.format == PixelFormat::Indexed8 ? 8
                                                           : 24;
    out.stride = Raster::minStride(out.width, out.bitsPerPixel);
    out.pixels.resize(out.stride * static_cast<std::size_t>(out.height));
    for (int y = 0; y < v.height; ++y) {
        // Rows in Bgr24 format go through expandRgbRow; indexed rows are copied as stored,
        // out.stride bytes each.
        if (v.format == PixelFormat::Bgr24)
            expandRgbRow(v, y, out.row(y));
        else
            std::memcpy(out.row(y), v.row(y), out.stride);
    }
    if (v.indexed()) out.palette.assign(v.palette.begin(), v.palette.begin() + v.paletteSize);
    raster = std::move(out);
    result.ok = true;
    return result;
}

}  // namespace imaging
