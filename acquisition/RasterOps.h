#pragma once

// Pixel operations on a held image: depth conversion for the writers and the
// intensity change.

#include "imaging/Raster.h"

#include <array>
#include <cstdint>

namespace acquisition {

// The colour a 1- or 8-bit value stands for: its palette entry, or the grey
// ramp when the image has no palette.
std::array<std::uint8_t, 3> paletteColour(const imaging::Raster& image, int value);

// A copy of image at 1 (threshold at half intensity), 8 (grey) or 24 bits.
// The caller checks bitsPerPixel first; the same depth gives a plain copy.
imaging::Raster convertDepth(const imaging::Raster& image, int bitsPerPixel);

// Brightens (positive) or darkens (negative) by amount/1000 of full scale,
// amount clamped to -1000..1000. 1- and 8-bit images with a palette change
// their palette, so their pixel values keep their meaning.
void changeIntensity(imaging::Raster& image, int amount);

}  // namespace acquisition
