#pragma once

// GIF's variable-width LZW, encoded in horizontal bands on several threads.
// Each band ends with a clear code (the last with the end code), so a
// decoder reads the joined bands as one ordinary code stream.

#include <cstdint>
#include <functional>
#include <vector>

namespace imaging {

// row(y, scratch) returns the palette indices of row y (width bytes); it may
// fill and return scratch. minCodeSize is the GIF's initial code size (2 to 8).
std::vector<std::uint8_t> encodeGifLzw(
    int width, int height, int minCodeSize,
    const std::function<const std::uint8_t*(int y, std::uint8_t* scratch)>& row, int threads);

}  // namespace imaging
