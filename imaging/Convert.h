#pragma once

// Conversion of the temporary scan bitmap into the output format: the
// extension text picks a MIME type, the MIME type picks the first encoder
// of the table that has it.

#include "imaging/Encoders.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace imaging {

struct PixelView;

struct EncoderParameters {
    std::optional<int> quality;  // JPEG only, 0..100
};

struct ImageEncoder {
    const char* mimeType;
    const char* formatName;
    WriteResult (*save)(const PixelView& image, const std::string& path,
                        const EncoderParameters* parameters);
};

// The built-in encoders: BMP, JPEG, GIF, TIFF, PNG.
std::span<const ImageEncoder> ImageEncoders();

// "GIF" -> "image/gif", "JPG" -> "image/jpeg", "PNG" -> "image/png",
// "TIF" -> "image/tiff", anything else "image/bmp"; any letter case.
std::string_view MimeTypeForExtension(std::string_view extension);

// Index of the first encoder whose MIME type equals mimeType (exactly, case
// sensitive), with that encoder copied to *encoder; -1 when there is none.
int FindImageEncoder(std::string_view mimeType, ImageEncoder* encoder);
int FindImageEncoder(std::span<const ImageEncoder> table, std::string_view mimeType,
                     ImageEncoder* encoder);

// JPEG quality when a JPEG is saved without parameters.
inline constexpr int kDefaultJpegQuality = 75;

// Converts the bitmap at source to the format of extension ("Jpg", "Gif",
// ...) at destination; only a JPEG gets the quality. Nothing is written
// when the source cannot be read, and no partial file is ever left.
WriteResult ConvertImageFile(const std::string& source, const std::string& destination,
                             std::string_view extension, int quality);

// The same by MIME type, with the parameters given or none (the colour PDF
// route saves its JPEG intermediate this way).
WriteResult SaveImageFile(const std::string& source, const std::string& destination,
                          std::string_view mimeType, const EncoderParameters* parameters);

}  // namespace imaging
