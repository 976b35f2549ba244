#pragma once

#include "imaging/Raster.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsamples {

// A small picture with a different value in every pixel (colour, grey) or
// an uneven pattern (bilevel), with a width that needs row padding.
inline imaging::Raster sample(int bits, int width = 37, int height = 23) {
    imaging::Raster r;
    r.width = width;
    r.height = height;
    r.bitsPerPixel = bits;
    r.xDpi = r.yDpi = 150;
    r.stride = imaging::Raster::minStride(width, bits);
    r.pixels.assign(r.stride * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* row = r.row(y);
            if (bits == 24) {
                row[3 * x] = static_cast<std::uint8_t>(x * 7);
                row[3 * x + 1] = static_cast<std::uint8_t>(y * 11);
                row[3 * x + 2] = static_cast<std::uint8_t>((x ^ y) * 5);
            } else if (bits == 8) {
                row[x] = static_cast<std::uint8_t>(x * 13 + y * 7);
            } else if ((x / 3 + y) % 2 || x == y) {
                row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            }
        }
    return r;
}

inline std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Files in a folder, for "nothing was left behind".
inline std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    return out;
}

}  // namespace testsamples
