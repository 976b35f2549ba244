#pragma once

// The plain in-memory picture that acquisition hands to the writers and
// encoders. No Qt here: this folder is plain C++ and the codec libraries.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

struct Raster {
    int width = 0;
    int height = 0;
    // 1 (bilevel, 8 pixels a byte, first pixel in the high bit), 8 (grey, or
    // palette indices when palette is set) or 24 (R, G, B).
    int bitsPerPixel = 0;
    int xDpi = 0;
    int yDpi = 0;
    // Bytes from one row to the next; rows are top-down and at least
    // (width * bitsPerPixel + 7) / 8 bytes long.
    std::size_t stride = 0;
    std::vector<std::uint8_t> pixels;
    // For 1 and 8 bits. Empty means a grey ramp: 0 is black, the largest
    // value (1 or 255) white.
    std::vector<std::array<std::uint8_t, 3>> palette;

    static std::size_t minStride(int width, int bitsPerPixel) {
        return (static_cast<std::size_t>(width) * bitsPerPixel + 7) / 8;
    }
    std::uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * stride; }
    const std::uint8_t* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * stride;
    }
};

}  // namespace imaging
