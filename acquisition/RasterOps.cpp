/*
 * Pixel helpers for Raster images: reading a pixel as RGB through its palette or a grey default,
 * converting between 1, 8 and 24 bits, and shifting brightness through a lookup table.
 */
#include "acquisition/RasterOps.h"

#include <algorithm>
#include <cstring>

namespace acquisition {

namespace {
std::uint8_t luminance(const std::array<std::uint8_t, 3>& c) {
    // The weights sum to 256 and the +128 rounds, so white (255,255,255) gives (256*255+128)>>8 =
    // 255.
    return static_cast<std::uint8_t>((77 * c[0] + 150 * c[1] + 29 * c[2] + 128) >> 8);
}

int valueAt(const imaging::Raster& image, const std::uint8_t* row, int x) {
    if (image.bitsPerPixel == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
    return row[x];
}

std::array<std::uint8_t, 3> pixelAt(const imaging::Raster& image, const std::uint8_t* row, int x) {
    if (image.bitsPerPixel == 24) return {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    return paletteColour(image, valueAt(image, row, x));
}
}  // namespace

std::array<std::uint8_t, 3> paletteColour(const imaging::Raster& image, int value) {
    if (value >= 0 && static_cast<std::size_t>(value) < image.palette.size())
        return image.palette[static_cast<std::size_t>(value)];
    // Without a matching palette entry a pixel is grey: a 1-bit value becomes 0 or 255, and an
    // 8-bit value is used as is.
    const auto v = static_cast<std::uint8_t>(image.bitsPerPixel == 1 ? (value ? 255 : 0) : value);
    return {v, v, v};
}

imaging::Raster convertDepth(const imaging::Raster& image, int bits) {
    if (bits == image.bitsPerPixel) return image;
    imaging::Raster out;
    out.width = image.width;
    out.height = image.height;
    out.bitsPerPixel = bits;
    out.xDpi = image.xDpi;
    out.yDpi = image.yDpi;
    out.stride = imaging::Raster::minStride(image.width, bits);
    // Zero-filled, so the 1-bit case only has to set white bits.
    out.pixels.assign(out.stride * static_cast<std::size_t>(image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = image.row(y);
        std::uint8_t* o = out.row(y);
        for (int x = 0; x < image.width; ++x) {
            const auto c = pixelAt(image, in, x);
            if (bits == 24) {
                std::memcpy(o + 3 * x, c.data(), 3);
            } else if (bits == 8) {
                o[x] = luminance(c);
            } else if (luminance(c) >= 128) {
                o[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            }
        }
    }
    return out;
}

void changeIntensity(imaging::Raster& image, int amount) {
    amount = std::clamp(amount, -1000, 1000);
    if (amount == 0) return;
    std::array<std::uint8_t, 256> lut{};
    for (int i = 0; i < 256; ++i)
        lut[i] = static_cast<std::uint8_t>(
            std::clamp(i + (amount * 255 + (amount > 0 ? 500 : -500)) / 1000, 0, 255));

    // 1-bit and paletted images change their palette, not their pixel values; a 1-bit image
    // without a palette first gets two explicit entries of its grey defaults.
    if (image.bitsPerPixel == 1 || !image.palette.empty()) {
        if (image.palette.empty()) {
            const int entries = image.bitsPerPixel == 1 ? 2 : 256;
            for (int i = 0; i < entries; ++i) image.palette.push_back(paletteColour(image, i));
        }
        for (auto& c : image.palette)
            for (auto& v : c) v = lut[v];
        return;
    }
    // Only the bytes of pixels change, never the row padding; in 24-bit images every channel byte
    // is shifted alike.
    const std::size_t rowBytes = imaging::Raster::minStride(image.width, image.bitsPerPixel);
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* r = image.row(y);
        for (std::size_t i = 0; i < rowBytes; ++i) r[i] = lut[r[i]];
    }
}

}  // namespace acquisition
