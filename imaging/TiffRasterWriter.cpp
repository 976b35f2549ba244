#include "imaging/AtomicFile.h"
#include "imaging/ViewEncoders.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include <tiffio.h>

namespace imaging {
namespace {

int onTiffMessage(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* message = static_cast<std::string*>(user);
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    *message = text;
    return 1;
}

}  // namespace

// Uncompressed, chunky, one colour model per format: grey levels, bilevel,
// palette or RGB.
WriteResult encodeTiff(const PixelView& image, const std::string& path) {
    WriteResult result;
    AtomicFile file(path);
    if (!file.open()) {
        result.message = file.error();
        return result;
    }
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, onTiffMessage, &result.message);
    TIFFOpenOptionsSetWarningHandlerExtR(
        options, [](TIFF*, void*, const char*, const char*, va_list) { return 1; }, nullptr);
    TIFF* tif = TIFFOpenExt(file.temporaryPath().c_str(), "w", options);
    TIFFOpenOptionsFree(options);
    if (!tif) {
        if (result.message.empty()) result.message = "Cannot write " + path;
        return result;
    }
    const bool rgb = !image.indexed();
    const bool grey = image.indexed() && image.greyPalette();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, rgb ? 3 : 1);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, image.format == PixelFormat::Indexed1 ? 1 : 8);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 rgb    ? PHOTOMETRIC_RGB
                 : grey ? PHOTOMETRIC_MINISBLACK
                        : PHOTOMETRIC_PALETTE);
    std::vector<std::uint16_t> map;
    if (image.indexed() && !grey) {
        const std::size_t n = image.format == PixelFormat::Indexed1 ? 2 : 256;
        map.resize(3 * n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t c = 0; c < 3; ++c) map[c * n + i] = image.palette[i][c] * 257;
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
    }
    if (image.xDpi > 0 && image.yDpi > 0) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(image.xDpi));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(image.yDpi));
    }
    const std::size_t rowBytes = image.rowBytes();
    const auto rowsPerStrip =
        static_cast<std::uint32_t>(std::max<std::size_t>(1, (256u << 10) / rowBytes));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);

    std::vector<std::uint8_t> strip(rowBytes * rowsPerStrip);
    bool ok = true;
    for (std::uint32_t first = 0; ok && first < static_cast<std::uint32_t>(image.height);
         first += rowsPerStrip) {
        const auto n = std::min<std::uint32_t>(rowsPerStrip, image.height - first);
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint8_t* out = strip.data() + rowBytes * i;
            const int y = static_cast<int>(first + i);
            if (image.format == PixelFormat::Bgr24)
                expandRgbRow(image, y, out);
            else
                std::copy(image.row(y), image.row(y) + rowBytes, out);
        }
        ok = TIFFWriteEncodedStrip(tif, first / rowsPerStrip, strip.data(),
                                   static_cast<tmsize_t>(rowBytes * n)) >= 0;
        if (image.rowsDone) image.rowsDone(static_cast<int>(first), static_cast<int>(first + n));
    }
    ok = ok && TIFFWriteDirectory(tif);
    TIFFClose(tif);
    if (!ok) {
        if (result.message.empty()) result.message = "Cannot write " + path;
        return result;
    }
    if (!file.commit()) {
        result.message = file.error();
        return result;
    }
    result.ok = true;
    result.message.clear();
    return result;
}

}  // namespace imaging
