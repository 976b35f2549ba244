#pragma once

// The two steps that turn the PDF route's temporary TIFF into a baseline
// grey JPEG: open the TIFF as grey levels, then save those as a JPEG. The
// rows stream from one to the other, so the picture is never held twice.

#include <memory>
#include <string>

namespace imaging {

inline constexpr int kGreyJpegQuality = 75;

class GreyTiff;
struct GreyTiffDeleter {
    void operator()(GreyTiff* tiff) const;
};
using GreyTiffHandle = std::unique_ptr<GreyTiff, GreyTiffDeleter>;

// Null when the file is not a TIFF libtiff can read.
GreyTiffHandle LoadTiffAsGrey(const std::string& tiffPath);

// A baseline JPEG with one 8-bit component of the same size. The flag is
// carried from the calling convention and not used. True on success; no
// file is left at jpegPath on failure.
bool SaveGreyJpeg(GreyTiff& picture, const std::string& jpegPath, int flag);

}  // namespace imaging
