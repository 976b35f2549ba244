/*
 * Implements each Raster writer by wrapping the raster in a PixelView with viewRaster and passing
 * it to the matching encode function. committed and failed turn an AtomicFile's outcome into a
 * WriteResult, which the view encoders also use.
 */
#include "imaging/Encoders.h"

#include "imaging/Files.h"
#include "imaging/ViewEncoders.h"

namespace imaging {
namespace {

template <typename Encode>
WriteResult viaView(const Raster& image, Encode encode) {
    PixelView view;
    WriteResult result;
    // If viewRaster refuses the raster, its message is returned and the encoder never runs.
    if (!viewRaster(image, view, &result.message)) return result;
    return encode(view);
}

}  // namespace

WriteResult committed(AtomicFile& file) {
    // A failed commit is reported through failed, with the file's message and error code.
    if (!file.commit()) return failed(file);
    WriteResult result;
    result.ok = true;
    return result;
}

WriteResult failed(const AtomicFile& file) {
    WriteResult result;
    result.message = file.error();
    result.error = file.errorCode();
    return result;
}

WriteResult writeBmp(const Raster& image, const std::string& path) {
    return viaView(image, [&](const PixelView& v) { return encodeBmp(v, path); });
}
WriteResult writeJpeg(const Raster& image, const std::string& path, int quality) {
    return viaView(image, [&](const PixelView& v) { return encodeJpeg(v, path, quality); });
}
WriteResult writePng(const Raster& image, const std::string& path) {
    return viaView(image, [&](const PixelView& v) { return encodePng(v, path); });
}
WriteResult writeTiff(const Raster& image, const std::string& path) {
    return viaView(image, [&](const PixelView& v) { return encodeTiff(v, path); });
}
WriteResult writeGif(const Raster& image, const std::string& path) {
    return viaView(image, [&](const PixelView& v) { return encodeGif(v, path); });
}

}  // namespace imaging
