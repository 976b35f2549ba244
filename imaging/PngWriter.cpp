#include "imaging/AtomicFile.h"
#include "imaging/ViewEncoders.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace imaging {
namespace {

struct PngErrors {
    char message[200] = "";
};

void onError(png_structp png, png_const_charp text) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    std::snprintf(errors->message, sizeof errors->message, "%s", text);
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

bool blackWhite(const PixelView& image) {
    return image.format == PixelFormat::Indexed1 && image.greyPalette();
}

bool compress(const PixelView& image, std::FILE* out, PngErrors& errors, std::uint8_t* scratch) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    if (image.indexed()) {
        bitDepth = image.format == PixelFormat::Indexed1 ? 1 : 8;
        colourType = image.greyPalette() ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), bitDepth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color colours[256];
        for (int i = 0; i < image.paletteSize; ++i) {
            const Rgb& c = image.palette[static_cast<std::size_t>(i)];
            colours[i] = png_color{c[0], c[1], c[2]};
        }
        png_set_PLTE(png, info, colours, image.paletteSize);
    }
    if (image.xDpi > 0 && image.yDpi > 0) {
        png_set_pHYs(png, info, static_cast<png_uint_32>(image.xDpi / 0.0254 + 0.5),
                     static_cast<png_uint_32>(image.yDpi / 0.0254 + 0.5), PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    if (image.format == PixelFormat::Bgr24) png_set_bgr(png);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.row(y));
        if (image.rowsDone && (y & 63) == 63) image.rowsDone(y - 63, y + 1);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    (void)scratch;
    (void)blackWhite;
    return true;
}

}  // namespace

WriteResult encodePng(const PixelView& image, const std::string& path) {
    WriteResult result;
    AtomicFile file(path);
    if (!file.open() || !file.stream()) {
        result.message = file.error();
        return result;
    }
    PngErrors errors;
    if (!compress(image, file.stream(), errors, nullptr)) {
        result.message = errors.message;
        return result;
    }
    if (!file.commit()) {
        result.message = file.error();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace imaging
