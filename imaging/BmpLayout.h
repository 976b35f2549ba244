#pragma once

// The header of an uncompressed Windows bitmap, checked against the size of
// the file that holds it before anything of it is used.

#include <cstddef>
#include <cstdint>

namespace imaging {

struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;  // always positive here; see topDown
    bool topDown = false;     // a negative height in the file
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::size_t pixelOffset = 0;
    std::size_t rowBytes = 0;  // one stored row, padded to 4 bytes
    std::size_t paletteOffset = 0;
    std::size_t paletteEntries = 0;  // colour-table entries that lie inside the file

    // The stored row that holds picture row y (top row 0).
    std::size_t rowOffset(std::int32_t y) const {
        const auto stored = static_cast<std::size_t>(topDown ? y : height - 1 - y);
        return pixelOffset + stored * rowBytes;
    }
};

enum class BmpCheck {
    Ok,
    NotBitmap,    // too short for the headers, or no "BM"
    Compressed,   // compression other than 0
    Unsupported,  // bits per pixel other than 1, 4, 8, 24
    Damaged,      // sizes or offsets that do not fit the file
};

// Reads and checks the headers of the bitmap in data[0, size).
BmpCheck parseBmp(const std::uint8_t* data, std::size_t size, BmpLayout& layout);

}  // namespace imaging
