/*
 * Maps an extension or MIME type to an encoder and runs it on a bitmap read from disk.
 * ConvertImageFile turns the extension into a MIME type. SaveImageFile opens the source as a
 * SourceBitmap, finds the first matching table entry and passes the bitmap's view to that entry's
 * save function. Of the five save functions, only saveJpeg reads the parameters.
 */
#include "imaging/Convert.h"

#include "imaging/SourceBitmap.h"
#include "imaging/ViewEncoders.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace imaging {
namespace {

WriteResult saveBmp(const PixelView& v, const std::string& path, const EncoderParameters*) {
    return encodeBmp(v, path);
}
WriteResult saveJpeg(const PixelView& v, const std::string& path, const EncoderParameters* p) {
    // When there are no parameters or no quality is set, kDefaultJpegQuality is used.
    return encodeJpeg(v, path, p && p->quality ? *p->quality : kDefaultJpegQuality);
}
WriteResult saveGif(const PixelView& v, const std::string& path, const EncoderParameters*) {
    return encodeGif(v, path);
}
WriteResult saveTiff(const PixelView& v, const std::string& path, const EncoderParameters*) {
    return encodeTiff(v, path);
}
WriteResult savePng(const PixelView& v, const std::string& path, const EncoderParameters*) {
    return encodePng(v, path);
}

constexpr std::array<ImageEncoder, 5> kEncoders = {{
    {"image/bmp", "BMP", saveBmp},
    {"image/jpeg", "JPEG", saveJpeg},
    {"image/gif", "GIF", saveGif},
    {"image/tiff", "TIFF", saveTiff},
    {"image/png", "PNG", savePng},
}};

}  // namespace

std::span<const ImageEncoder> ImageEncoders() {
    return kEncoders;
}

std::string_view MimeTypeForExtension(std::string_view extension) {
    std::string upper(extension);
    // Each byte goes through unsigned char so that bytes above 127 never reach toupper as negative
    // values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "GIF") return "image/gif";
    if (upper == "JPG") return "image/jpeg";
    if (upper == "PNG") return "image/png";
    if (upper == "TIF") return "image/tiff";
    // An unknown or empty extension falls back to bitmap, so every result here has an entry in
    // kEncoders.
    return "image/bmp";
}

int FindImageEncoder(std::span<const ImageEncoder> table, std::string_view mimeType,
                     ImageEncoder* encoder) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Entries with a null MIME type are skipped; the first match wins, so a later duplicate is
        // never reached.
        if (table[i].mimeType && mimeType == table[i].mimeType) {
            if (encoder) *encoder = table[i];
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindImageEncoder(std::string_view mimeType, ImageEncoder* encoder) {
    return FindImageEncoder(ImageEncoders(), mimeType, encoder);
}

WriteResult SaveImageFile(const std::string& source, const std::string& destination,
                          std::string_view mimeType, const EncoderParameters* parameters) {
    WriteResult result;
    SourceBitmap bitmap;
    if (!bitmap.open(source, &result.message)) return result;
    ImageEncoder encoder{};
    // The source is opened before the lookup, so an unreadable source is reported even when the
    // type is unknown.
    if (FindImageEncoder(mimeType, &encoder) < 0) {
        result.message = "No encoder for " + std::string(mimeType) + ".";
        return result;
    }
    PixelView view = bitmap.view();
    // Rows already encoded need not stay in memory.
    view.rowsDone = [&bitmap](int first, int last) { bitmap.releaseRows(first, last); };
    return encoder.save(view, destination, parameters);
}

WriteResult ConvertImageFile(const std::string& source, const std::string& destination,
                             std::string_view extension, int quality) {
    const std::string_view mime = MimeTypeForExtension(extension);
    if (mime == "image/jpeg") {
        const EncoderParameters parameters{quality};
        return SaveImageFile(source, destination, mime, &parameters);
    }
    return SaveImageFile(source, destination, mime, nullptr);
}

}  // namespace imaging
