#pragma once

// A borrowed view of pixel rows, so that the encoders can read a Raster or a
// mapped bitmap file alike without copying it first.

#include "imaging/Raster.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace imaging {

enum class PixelFormat {
    Indexed1,  // 8 pixels a byte, first pixel in the high bit
    Indexed8,  // one palette index a byte
    Rgb24,
    Bgr24,
};

using Rgb = std::array<std::uint8_t, 3>;

struct PixelView {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgb24;
    const std::uint8_t* top = nullptr;  // the first byte of the top row
    std::ptrdiff_t stride = 0;          // negative for bottom-up storage
    // Indexed formats: 2 or 256 entries, always filled.
    std::array<Rgb, 256> palette{};
    int paletteSize = 0;
    int xDpi = 0;
    int yDpi = 0;
    // Told when an encoder is done with rows [first, last), so that a mapped
    // source can give their memory back. May be empty.
    std::function<void(int first, int last)> rowsDone;

    const std::uint8_t* row(int y) const { return top + stride * static_cast<std::ptrdiff_t>(y); }
    bool indexed() const {
        return format == PixelFormat::Indexed1 || format == PixelFormat::Indexed8;
    }
    // True when the palette is the grey ramp (0 black, last entry white), so
    // an index is a grey level.
    bool greyPalette() const;
    std::size_t rowBytes() const;
};

// Fills view's size, format, palette and resolution from raster, without its
// rows (top stays null); false when they do not describe a valid picture.
bool describeRaster(const Raster& raster, PixelView& view, std::string* why);
// The same for a picture of this size, depth and resolution whose rows are
// still to come (the grey ramp for 1 and 8 bits).
bool describeLayout(int width, int height, int bitsPerPixel, int xDpi, int yDpi, PixelView& view);
// Views a Raster; false when its fields do not describe a valid picture.
bool viewRaster(const Raster& raster, PixelView& view, std::string* why);

// Expands one row to grey levels (indexed formats with a grey palette only).
void expandGreyRow(const PixelView& view, int y, std::uint8_t* out);
// Expands one row to R, G, B bytes.
void expandRgbRow(const PixelView& view, int y, std::uint8_t* out);
// width pixels of 3 bytes with their first and third byte swapped (R G B to
// B G R and back); in and out may not overlap.
void swapRedBlue(const std::uint8_t* in, std::uint8_t* out, int width);

}  // namespace imaging
