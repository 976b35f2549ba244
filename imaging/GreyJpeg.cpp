#include "imaging/GreyJpeg.h"

#include "imaging/Encoders.h"
#include "imaging/PixelView.h"
#include "imaging/ViewEncoders.h"

#include <cstdarg>
#include <limits>

#include <tiffio.h>

namespace imaging {
namespace {

int quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

}  // namespace

std::unique_ptr<GreyPicture> LoadTiffAsGrey(const std::string& tiffPath) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpenExt(tiffPath.c_str(), "r", options));
    TIFFOpenOptionsFree(options);
    if (!tif) return nullptr;

    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 1, bits = 1, planar = PLANARCONFIG_CONTIG, photometric = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    if (width == 0 || height == 0 || width > 65500 || height > 65500) return nullptr;

    auto picture = std::make_unique<GreyPicture>();
    picture->width = width;
    picture->height = height;
    picture->levels.resize(std::size_t(width) * height);

    const bool plainGrey = samples == 1 && bits == 8 && photometric == PHOTOMETRIC_MINISBLACK;
    const bool plainRgb = samples == 3 && bits == 8 && planar == PLANARCONFIG_CONTIG &&
                          photometric == PHOTOMETRIC_RGB;
    if (plainGrey || plainRgb) {
        // The common case, our own writer's files: scanline by scanline.
        std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize(tif.get())));
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t* out = picture->levels.data() + std::size_t(width) * y;
            std::uint8_t* in = plainGrey ? out : line.data();
            if (TIFFReadScanline(tif.get(), in, y, 0) < 0) return nullptr;
            if (plainRgb) {
                for (std::uint32_t x = 0; x < width; ++x, in += 3)
                    out[x] = static_cast<std::uint8_t>(
                        (77 * in[0] + 150 * in[1] + 29 * in[2] + 128) >> 8);
            }
        }
        return picture;
    }
    // Anything else through libtiff's general RGBA reader.
    std::vector<std::uint32_t> rgba(std::size_t(width) * height);
    if (!TIFFReadRGBAImageOriented(tif.get(), width, height, rgba.data(), ORIENTATION_TOPLEFT, 0))
        return nullptr;
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        const std::uint32_t p = rgba[i];
        picture->levels[i] = static_cast<std::uint8_t>(
            (77 * TIFFGetR(p) + 150 * TIFFGetG(p) + 29 * TIFFGetB(p) + 128) >> 8);
    }
    return picture;
}

bool SaveGreyJpeg(const GreyPicture& picture, const std::string& jpegPath, int /*flag*/) {
    if (picture.levels.size() != std::size_t(picture.width) * picture.height) return false;
    PixelView view;
    view.width = static_cast<int>(picture.width);
    view.height = static_cast<int>(picture.height);
    view.format = PixelFormat::Indexed8;
    view.top = picture.levels.data();
    view.stride = static_cast<std::ptrdiff_t>(picture.width);
    view.paletteSize = 256;
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        view.palette[static_cast<std::size_t>(i)] = Rgb{v, v, v};
    }
    return encodeJpeg(view, jpegPath, kGreyJpegQuality).ok;
}

}  // namespace imaging
