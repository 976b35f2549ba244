#pragma once

// The two steps that turn the PDF route's temporary TIFF into a baseline
// grey JPEG: load the TIFF as grey levels, save those as a JPEG.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace imaging {

struct GreyPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> levels;  // width x height, rows top-down
};

inline constexpr int kGreyJpegQuality = 75;

// Null when the file is not a TIFF libtiff can read.
std::unique_ptr<GreyPicture> LoadTiffAsGrey(const std::string& tiffPath);

// A baseline JPEG with one 8-bit component of the same size. The flag is
// carried from the calling convention and not used. True on success; no
// file is left at jpegPath on failure.
bool SaveGreyJpeg(const GreyPicture& picture, const std::string& jpegPath, int flag);

}  // namespace imaging
