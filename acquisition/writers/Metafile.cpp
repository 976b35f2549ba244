/*
 * Writes a page as a metafile that draws its pixels through one stretch-blit record, in the WMF
 * layout (behind a placeable header) or the EMF layout, and checks beforehand whether a page fits
 * the size fields of a format code. Both writers put the same device-independent bitmap, built by
 * writeDibInfo and then writeDibBits, right after their stretch record's fixed fields. The sizes
 * they compute in advance must match the bytes those helpers then write. Everything goes to the
 * FileSink little-endian, and each writer stops at the first failed write.
 */
#include "acquisition/RasterOps.h"
#include "acquisition/writers/Writers.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace acquisition {

namespace {
constexpr std::uint32_t kSrcCopy = 0x00CC0020;

// Palette entries the DIB carries: 2 for 1-bit, 256 for 8-bit, none for 24-bit.
int colours(const imaging::Raster& image) {
    return image.bitsPerPixel == 1 ? 2 : image.bitsPerPixel == 8 ? 256 : 0;
}
// Row length rounded up to whole four-byte words: 101 pixels at 24 bits is 2424 bits, (2424 + 31)
// / 32 = 76 words, 304 bytes; 100 pixels at 1 bit gives 16 bytes.
std::uint64_t dibRowBytes(const imaging::Raster& image) {
    return ((static_cast<std::uint64_t>(image.width) * image.bitsPerPixel + 31) / 32) * 4;
}
// The 40-byte info header plus four bytes per palette entry, e.g. 1064 for an 8-bit page; always
// even, so the word counts derived from it divide exactly.
std::uint64_t dibInfoBytes(const imaging::Raster& image) {
    return 40 + 4ull * colours(image);
}
std::uint64_t dibBitsBytes(const imaging::Raster& image) {
    return dibRowBytes(image) * static_cast<std::uint64_t>(image.height);
}
// Rounded to the nearest pixel per metre: 300 dpi gives (3000000 + 127) / 254 = 11811; a zero or
// negative resolution is stored as 0.
int pixelsPerMetre(int dpi) {
    return dpi > 0 ? (dpi * 10000 + 127) / 254 : 0;
}

// Fields in order: header size, width, positive height (rows bottom-up), one plane, depth, no
// compression, bits size, both resolutions, colours used and zero colours important; then the
// palette, each entry with paletteColour's three components reversed and a zero pad byte.
bool writeDibInfo(const imaging::Raster& image, FileSink& out) {
    bool ok = out.le32(40) && out.le32(static_cast<std::uint32_t>(image.width)) &&
              out.le32(static_cast<std::uint32_t>(image.height)) && out.le16(1) &&
              out.le16(static_cast<std::uint16_t>(image.bitsPerPixel)) && out.le32(0) &&
              out.le32(static_cast<std::uint32_t>(dibBitsBytes(image))) &&
              out.le32(static_cast<std::uint32_t>(pixelsPerMetre(image.xDpi))) &&
              out.le32(static_cast<std::uint32_t>(pixelsPerMetre(image.yDpi))) &&
              out.le32(static_cast<std::uint32_t>(colours(image))) && out.le32(0);
    for (int i = 0; ok && i < colours(image); ++i) {
        auto c = paletteColour(image, i);
        const std::uint8_t quad[4] = {c[2], c[1], c[0], 0};
        ok = out.write(quad, 4);
    }
    return ok;
}

// Bottom row first, each row padded to four bytes, colour as B, G, R.
bool writeDibBits(const imaging::Raster& image, FileSink& out) {
    // Zeroed once: each row overwrites only its first used bytes, so the pad up to the four-byte
    // boundary stays zero for every row.
    std::vector<std::uint8_t> line(dibRowBytes(image), 0);
    const std::size_t used = imaging::Raster::minStride(image.width, image.bitsPerPixel);
    for (int y = image.height - 1; y >= 0; --y) {
        const std::uint8_t* row = image.row(y);
        // 24-bit pixels get their first and third bytes swapped; 1- and 8-bit rows are copied as
        // they are.
        if (image.bitsPerPixel == 24) {
            for (int x = 0; x < image.width; ++x) {
                line[3 * x] = row[3 * x + 2];
                line[3 * x + 1] = row[3 * x + 1];
                line[3 * x + 2] = row[3 * x];
            }
        } else {
            std::copy(row, row + used, line.begin());
        }
        if (!out.write(line.data(), line.size())) return false;
    }
    return true;
}

// Keeps the low 16 bits; fitsFormat caps the sides at 65535 or 32767 for codes 1, 4 and 15.
std::uint16_t u16(int v) {
    return static_cast<std::uint16_t>(v);
}
}  // namespace

// Returns false with a translatable reason in *why when why is given; a page without pixels fails
// for every code, and any code not listed passes.
bool fitsFormat(const imaging::Raster& image, int code, std::string* why) {
    auto no = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (image.width <= 0 || image.height <= 0)
        return no(HOTKEY_TRANSLATE_NOOP("UserText", "there is no image"));
    switch (code) {
        case 1:
        case 4:
            if (image.width > 65535 || image.height > 65535)
                return no(
                    HOTKEY_TRANSLATE_NOOP("UserText", "the image is too large for this file type"));
            break;
        // Sides up to 32767, and the DIB counted in 16-bit words plus 64 must fit in 32 bits.
        case 15:
            if (image.width > 32767 || image.height > 32767 ||
                (dibInfoBytes(image) + dibBitsBytes(image)) / 2 + 64 >
                    std::numeric_limits<std::uint32_t>::max())
                return no(
                    HOTKEY_TRANSLATE_NOOP("UserText", "the image is too large for this file type"));
            break;
        // The DIB's bytes plus 256 must fit in 32 bits.
        case 116:
            if (dibInfoBytes(image) + dibBitsBytes(image) + 256 >
                std::numeric_limits<std::uint32_t>::max())
                return no(
                    HOTKEY_TRANSLATE_NOOP("UserText", "the image is too large for this file type"));
            break;
        default:
            break;
    }
    return true;
}

bool writeWmf(const imaging::Raster& image, FileSink& out) {
    // The placeable header keeps the resolution in a 16-bit word, so a missing or out-of-range one
    // falls back to 96.
    const int dpi = image.xDpi > 0 && image.xDpi <= 32767 ? image.xDpi : 96;
    // Placeable header: bounding box in units of 1/dpi inch, so the
    // picture keeps the page's physical size.
    std::uint16_t place[11] = {0xCDD7,   0x9AC6, 0, 0, 0, u16(image.width), u16(image.height),
                               u16(dpi), 0,      0, 0};
    // The eleventh word becomes the XOR of the first ten.
    for (int i = 0; i < 10; ++i) place[10] ^= place[i];
    for (auto w : place)
        if (!out.le16(w)) return false;

    // Sizes here are in 16-bit words. The stretch record is 3 words of size and function, 11 of
    // parameters, then the DIB; the total adds the 9-word header, the 5-, 5- and 4-word setup
    // records and the 3-word end record. For an 8-bit 100×100 page: DIB 1064 + 10000 bytes = 5532
    // words, stretch 5546, total 5572.
    const std::uint32_t dibWords =
        static_cast<std::uint32_t>((dibInfoBytes(image) + dibBitsBytes(image)) / 2);
    const std::uint32_t stretchWords = 3 + 11 + dibWords;
    const std::uint32_t totalWords = 9 + 5 + 5 + 4 + stretchWords + 3;
    // Header: type, header size 9, version, total size, no objects, largest record (the stretch
    // record), an unused word.
    bool ok = out.le16(1) && out.le16(9) && out.le16(0x0300) && out.le32(totalWords) &&
              out.le16(0) && out.le32(stretchWords) && out.le16(0);
    // SetWindowOrg(0, 0), SetWindowExt(height, width), SetStretchBltMode(COLORONCOLOR)
    ok = ok && out.le32(5) && out.le16(0x020B) && out.le16(0) && out.le16(0);
    ok = ok && out.le32(5) && out.le16(0x020C) && out.le16(u16(image.height)) &&
         out.le16(u16(image.width));
    ok = ok && out.le32(4) && out.le16(0x0107) && out.le16(3);
    // StretchDIB: raster operation, colour use, source h, w, y, x, destination h, w, y, x.
    ok = ok && out.le32(stretchWords) && out.le16(0x0F43) && out.le32(kSrcCopy) && out.le16(0) &&
         out.le16(u16(image.height)) && out.le16(u16(image.width)) && out.le16(0) && out.le16(0) &&
         out.le16(u16(image.height)) && out.le16(u16(image.width)) && out.le16(0) && out.le16(0);
    ok = ok && writeDibInfo(image, out) && writeDibBits(image, out);
    // End record: three words, function 0.
    return ok && out.le32(3) && out.le16(0);
}

// The frame is kept in 0.01 mm and the reference device in millimetres, both derived from the
// resolution; a missing x resolution becomes 96 and a missing y one copies x.
bool writeEmf(const imaging::Raster& image, FileSink& out) {
    const int xDpi = image.xDpi > 0 ? image.xDpi : 96;
    const int yDpi = image.yDpi > 0 ? image.yDpi : xDpi;
    const auto w = static_cast<std::uint32_t>(image.width);
    const auto h = static_cast<std::uint32_t>(image.height);
    // Millimetres, rounded: 2480 pixels at 300 dpi is 2480 × 254 / 300 = 2099 tenths, then (2099 +
    // 5) / 10 = 210 mm; at least 1, so the device never has a zero size.
    const std::uint32_t mmW = std::max<std::uint32_t>(1, (w * 254ull / xDpi + 5) / 10);
    const std::uint32_t mmH = std::max<std::uint32_t>(1, (h * 254ull / yDpi + 5) / 10);
    const auto infoBytes = static_cast<std::uint32_t>(dibInfoBytes(image));
    const auto bitsBytes = static_cast<std::uint32_t>(dibBitsBytes(image));
    // Byte sizes: header 108, stretch record 80 fixed bytes plus the DIB, end record 20; the
    // header's total size and its count of 3 records follow from them.
    const std::uint32_t headerSize = 108, stretchSize = 80 + infoBytes + bitsBytes, eofSize = 20;

    // Header: bounds in device pixels, frame in 0.01 mm, a reference device
    // whose pixel is one image pixel.
    bool ok = out.le32(1) && out.le32(headerSize) && out.le32(0) && out.le32(0) &&
              out.le32(w - 1) && out.le32(h - 1) && out.le32(0) && out.le32(0) &&
              out.le32(static_cast<std::uint32_t>(w * 2540ull / xDpi)) &&
              out.le32(static_cast<std::uint32_t>(h * 2540ull / yDpi)) && out.le32(0x464D4520) &&
              out.le32(0x10000) && out.le32(headerSize + stretchSize + eofSize) && out.le32(3) &&
              out.le16(1) && out.le16(0) && out.le32(0) && out.le32(0) && out.le32(0) &&
              out.le32(w) && out.le32(h) && out.le32(mmW) && out.le32(mmH) && out.le32(0) &&
              out.le32(0) && out.le32(0) && out.le32(mmW * 1000) && out.le32(mmH * 1000);
    // StretchDIBits
    ok = ok && out.le32(81) && out.le32(stretchSize) && out.le32(0) && out.le32(0) &&
         out.le32(w - 1) && out.le32(h - 1) && out.le32(0) && out.le32(0) && out.le32(0) &&
         out.le32(0) && out.le32(w) && out.le32(h) && out.le32(80) && out.le32(infoBytes) &&
         out.le32(80 + infoBytes) && out.le32(bitsBytes) && out.le32(0) && out.le32(kSrcCopy) &&
         out.le32(w) && out.le32(h);
    // The info header lands at offset 80 from the record's start and the bits right after it,
    // matching the offsets written above.
    ok = ok && writeDibInfo(image, out) && writeDibBits(image, out);
    // EOF: no palette; the last word repeats the record size.
    return ok && out.le32(14) && out.le32(eofSize) && out.le32(0) && out.le32(16) &&
           out.le32(eofSize);
}

}  // namespace acquisition
