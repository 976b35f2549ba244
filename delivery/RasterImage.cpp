/*
 * Wraps a raster's pixel buffer in a QImage without copying it, after checking size, stride and
 * buffer length so Qt never reads past the pixels. 24-bit becomes RGB888, 8-bit without a palette
 * Grayscale8, 8-bit with a palette Indexed8, and 1-bit Mono with a colour table; any other depth
 * gives a null image.
 */
#include "delivery/RasterImage.h"

namespace delivery {

QImage imageView(const imaging::Raster& r) {
    if (r.width <= 0 || r.height <= 0) return {};
    if (r.stride < imaging::Raster::minStride(r.width, r.bitsPerPixel)) return {};
    // For example, a stride of 300 and a height of 50 need at least 15000 bytes.
    if (r.pixels.size() < r.stride * static_cast<std::size_t>(r.height)) return {};

    const auto* data = r.pixels.data();
    const auto bpl = static_cast<qsizetype>(r.stride);
    switch (r.bitsPerPixel) {
        case 24:
            return QImage(data, r.width, r.height, bpl, QImage::Format_RGB888);
        case 8:
            if (r.palette.empty())
                return QImage(data, r.width, r.height, bpl, QImage::Format_Grayscale8);
            break;
        case 1:
            break;
        default:
            return {};
    }

    QImage image(data, r.width, r.height, bpl,
                 r.bitsPerPixel == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
    QList<QRgb> colours;
    if (r.palette.empty()) {
        // With no palette, bit 0 is black and bit 1 is white.
        colours = {qRgb(0, 0, 0), qRgb(255, 255, 255)};  // bilevel grey ramp
    } else {
        const std::size_t entries = r.bitsPerPixel == 1 ? 2 : 256;
        for (std::size_t i = 0; i < entries; ++i) {
            // A short palette is padded with its last entry: with three entries, indices 3 to 255
            // all take entry 2.
            const auto& c = i < r.palette.size() ? r.palette[i] : r.palette.back();
            colours << qRgb(c[0], c[1], c[2]);
        }
    }
    image.setColorTable(colours);
    return image;
}

}  // namespace delivery
