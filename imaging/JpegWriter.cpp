#include "imaging/AtomicFile.h"
#include "imaging/ViewEncoders.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace imaging {
namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Only trivially destructible locals live in here, so leaving it by
// longjmp skips no destructor.
bool compress(const PixelView& image, std::FILE* out, int quality, bool grey, std::uint8_t* scratch,
              ErrorManager& err) {
    jpeg_compress_struct cinfo;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    const bool direct = image.format == PixelFormat::Rgb24 || image.format == PixelFormat::Bgr24 ||
                        (grey && image.format == PixelFormat::Indexed8);
    if (grey) {
        cinfo.input_components = 1;
        cinfo.in_color_space = JCS_GRAYSCALE;
    } else {
        cinfo.input_components = 3;
        cinfo.in_color_space = image.format == PixelFormat::Bgr24 ? JCS_EXT_BGR : JCS_RGB;
    }
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    if (image.xDpi > 0 && image.xDpi <= 65535 && image.yDpi > 0 && image.yDpi <= 65535) {
        cinfo.density_unit = 1;
        cinfo.X_density = static_cast<UINT16>(image.xDpi);
        cinfo.Y_density = static_cast<UINT16>(image.yDpi);
    }
    jpeg_start_compress(&cinfo, TRUE);
    constexpr int kBatch = 16;
    JSAMPROW rows[kBatch];
    const std::size_t scratchRow = static_cast<std::size_t>(image.width) * (grey ? 1 : 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int first = static_cast<int>(cinfo.next_scanline);
        const int n = std::min<int>(kBatch, image.height - first);
        for (int i = 0; i < n; ++i) {
            if (direct) {
                rows[i] = const_cast<JSAMPROW>(image.row(first + i));
            } else {
                rows[i] = scratch + scratchRow * static_cast<std::size_t>(i);
                if (grey)
                    expandGreyRow(image, first + i, rows[i]);
                else
                    expandRgbRow(image, first + i, rows[i]);
            }
        }
        jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(n));
        if (image.rowsDone) image.rowsDone(first, first + n);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

WriteResult encodeJpeg(const PixelView& image, const std::string& path, int quality) {
    WriteResult result;
    if (image.width > JPEG_MAX_DIMENSION || image.height > JPEG_MAX_DIMENSION) {
        result.message = "The picture is too large for a JPEG file.";
        return result;
    }
    quality = std::clamp(quality, 0, 100);
    const bool grey = image.indexed() && image.greyPalette();
    std::vector<std::uint8_t> scratch;
    if (image.indexed() && !(grey && image.format == PixelFormat::Indexed8))
        scratch.resize(static_cast<std::size_t>(image.width) * (grey ? 1 : 3) * 16);
    AtomicFile file(path);
    if (!file.open() || !file.stream()) {
        result.message = file.error();
        return result;
    }
    ErrorManager err{};
    if (!compress(image, file.stream(), quality, grey, scratch.data(), err)) {
        result.message = err.message;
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
