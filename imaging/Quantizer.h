#pragma once

// Colour reduction for GIF: the exact colours when there are 256 or fewer,
// otherwise a palette from Wu's variance-minimising cut of the colour
// cube and Floyd-Steinberg error diffusion.

#include "imaging/PixelView.h"

#include <cstdint>
#include <vector>

namespace imaging {

struct IndexedPicture {
    std::array<Rgb, 256> palette{};
    int colours = 0;
    // One palette index a pixel, rows top-down, width bytes each.
    std::vector<std::uint8_t> indices;
};

// Collects the distinct colours of an RGB view; false when there are more
// than 256 (palette and indices then hold partial results).
bool exactColours(const PixelView& image, IndexedPicture& out);

// Picks at most maxColours colours for an RGB view (Wu's method).
int choosePalette(const PixelView& image, int maxColours, std::array<Rgb, 256>& palette);

// Maps an RGB view onto palette with error diffusion, in horizontal bands on
// several threads.
void ditherToPalette(const PixelView& image, IndexedPicture& out);

// Reduces an RGB view to 256 colours or fewer, exactly when it can.
void quantize(const PixelView& image, IndexedPicture& out);

}  // namespace imaging
