/*
 * Implements CImageCodec's file-type check, file mapping and bitmap reader, and its clean-up of
 * the PDF route's intermediates. ReadBmp maps the whole file, has parseBmp check the layout, then
 * copies rows into a new CImage in its fixed layout. That layout is packed bit streams for depths
 * 1 and 4, top-down bytes otherwise, and red-first order for 24 bits. The mapping's pages are
 * released in batches while copying, and the image reaches the caller only once every row is in.
 */
#include "imaging/ImageCodec.h"

#include "imaging/BmpLayout.h"

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace imaging {

CImageCodec::CImageCodec(std::string temporaryFolder)
    : temporaryFolder_(std::move(temporaryFolder)) {}

CImageCodec::~CImageCodec() {
    // Removes both intermediates; unlink failures, such as a file never made, are ignored.
    deleteJpegIntermediate();
    ::unlink((temporaryFolder_ + "/" + kGifIntermediateName).c_str());
}

std::string CImageCodec::JpegIntermediatePath() const {
    return temporaryFolder_ + "/" + kJpegIntermediateName;
}

void CImageCodec::deleteJpegIntermediate() {
    ::unlink(JpegIntermediatePath().c_str());
}

int CImageCodec::DetectFileType(DiskFile& file, std::uint16_t& type) {
    // Sized for three bytes: the two-byte checks use it before the GIF test reads all three.
    char head[3] = {};
    // TIFF byte-order marks II or MM come first, then the bitmap signature BM.
    if (file.Read(head, 2) == 2) {
        if ((head[0] == 'I' && head[1] == 'I') || (head[0] == 'M' && head[1] == 'M')) {
            type = kFileTypeTiff;
            return 0;
        }
        if (head[0] == 'B' && head[1] == 'M') {
            type = kFileTypeBmp;
            return 0;
        }
    }
    // The GIF check starts again from the beginning of the file.
    file.Seek(0, SEEK_SET);
    if (file.Read(head, 3) == 3 && std::memcmp(head, "GIF", 3) == 0) {
        type = kFileTypeGif;
        return 0;
    }
    // JPEG is recognised only by a name ending in JPG, in any letter case, not by content.
    const std::string name = file.GetFileName();
    if (name.size() >= 3) {
        std::string tail = name.substr(name.size() - 3);
        for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (tail == "JPG") {
            type = kFileTypeJpeg;
            return 0;
        }
    }
    return 1;
}

std::unique_ptr<MappedFile> CImageCodec::MapFile(DiskFile& file) {
    auto mapping = std::make_unique<MappedFile>();
    if (!mapping->map(file.fd())) return nullptr;
    return mapping;
}

void CImageCodec::UnmapFile(std::unique_ptr<MappedFile> mapping) {
    if (mapping) mapping->unmap();
}

namespace {

// Appends the first `bits` bits of src (high bits first) to the stream at
// bit position pos; dst must be zero from pos onwards.
void appendBits(std::uint8_t* dst, std::uint64_t pos, const std::uint8_t* src, std::uint64_t bits) {
    const std::uint64_t whole = bits / 8;
    const unsigned rest = static_cast<unsigned>(bits % 8);
    const unsigned shift = static_cast<unsigned>(pos & 7);
    std::uint8_t* out = dst + (pos >> 3);
    if (shift == 0) {
        std::memcpy(out, src, whole);
        // 0xFF00 >> rest keeps the high rest bits of the last byte; for rest 3 that takes 0xE0 out
        // of 0xFF.
        if (rest) out[whole] = static_cast<std::uint8_t>(src[whole] & (0xFF00u >> rest));
        return;
    }
    // From a start in mid-byte, each source byte is split over two output bytes: with pos 3 and
    // src 0xFF, out[0] gets 0x1F and out[1] 0xE0. Assigning out[i + 1] is correct because it lies
    // past the written bits, and the next step ORs into it.
    for (std::uint64_t i = 0; i < whole; ++i) {
        out[i] |= static_cast<std::uint8_t>(src[i] >> shift);
        out[i + 1] = static_cast<std::uint8_t>(src[i] << (8 - shift));
    }
    if (rest) {
        const auto last = static_cast<std::uint8_t>(src[whole] & (0xFF00u >> rest));
        out[whole] |= static_cast<std::uint8_t>(last >> shift);
        // The tail spills into a further byte only when it crosses the byte boundary.
        if (rest + shift > 8) out[whole + 1] = static_cast<std::uint8_t>(last << (8 - shift));
    }
}

}  // namespace

int CImageCodec::ReadBmp(DiskFile* file, std::unique_ptr<CImage>& image) {
    if (!file || !file->IsOpen()) return 1;
    std::unique_ptr<MappedFile> mapping = MapFile(*file);
    if (!mapping) return 1;
    BmpLayout bmp;
    switch (parseBmp(mapping->data(), mapping->size(), bmp)) {
        case BmpCheck::Ok:
            break;
        case BmpCheck::Unsupported:
            lastError_ = kBmpFormatError;
            // Only an unsupported variant sets the error text; other failures leave lastError_ as
            // it was.
            return 1;
        default:
            return 1;  // not a bitmap, compressed, or sizes past the end of the file
    }
    const std::uint8_t* base = mapping->data();
    const unsigned bpp = bmp.bitsPerPixel;
    // 24-bit bitmaps become three 8-bit samples; 1, 4 and 8 bits become one sample of that width.
    // Create throws ImageError when memory runs out.
    const std::uint16_t samples = bpp == 24 ? 3 : 1;
    auto result = std::make_unique<CImage>();
    result->Create(samples, static_cast<std::uint16_t>(bpp / samples), bmp.width, bmp.height,
                   bmp.xPelsPerMeter, bmp.yPelsPerMeter);
    std::uint8_t* pixels = result->GetPixels();
    const auto width = static_cast<std::uint64_t>(bmp.width);

    if (bpp <= 8) {
        std::uint8_t* palette = result->GetPalette();
        const std::size_t entries = std::size_t(1) << bpp;
        // Entries beyond those in the file stay black; the file's quads hold blue, green, red and
        // an unused byte, and are stored here as red, green, blue.
        std::memset(palette, 0, 3 * entries);
        const std::uint8_t* table = base + bmp.paletteOffset;
        for (std::size_t i = 0; i < std::min(entries, bmp.paletteEntries); ++i) {
            palette[3 * i] = table[4 * i + 2];
            palette[3 * i + 1] = table[4 * i + 1];
            palette[3 * i + 2] = table[4 * i];
        }
    }
    // appendBits ORs into the buffer and needs zeros from the write position onwards.
    if (bpp <= 4) std::memset(pixels, 0, result->PixelBytes());
    // Rows are copied in batches; the mapped pages of a finished batch are
    // given back, so the file and the image are never both resident whole.
    const std::int32_t batch =
        static_cast<std::int32_t>(std::max<std::size_t>(1, (4u << 20) / bmp.rowBytes));
    for (std::int32_t first = 0; first < bmp.height; first += batch) {
        const std::int32_t last = std::min(bmp.height, first + batch);
        for (std::int32_t y = first; y < last; ++y) {
            const std::uint8_t* in = base + bmp.rowOffset(y);
            switch (bpp) {
                case 1:
                    // Rows join end to end without padding: row y of a 10-pixel-wide bitmap starts
                    // at bit 10y.
                    appendBits(pixels, width * std::uint64_t(y), in, width);
                    break;
                case 4:
                    appendBits(pixels, 4 * width * std::uint64_t(y), in, 4 * width);
                    break;
                case 8:
                    std::memcpy(pixels + width * std::uint64_t(y), in, width);
                    break;
                case 24: {
                    std::uint8_t* out = pixels + 3 * width * std::uint64_t(y);
                    for (std::uint64_t x = 0; x < width; ++x, in += 3, out += 3) {
                        // Bitmaps store blue first; the image keeps red first.
                        out[0] = in[2];
                        out[1] = in[1];
                        out[2] = in[0];
                    }
                    break;
                }
            }
        }
        // rowOffset may fall as y rises (bottom-up files), so the range starts at the lower offset
        // and spans the batch's rows whichever way they lie.
        const std::size_t a = bmp.rowOffset(first), b = bmp.rowOffset(last - 1);
        mapping->release(std::min(a, b), (a > b ? a - b : b - a) + bmp.rowBytes);
    }
    UnmapFile(std::move(mapping));
    // The image is handed over only after every row is copied, so an early return or a throw
    // leaves image untouched.
    image = std::move(result);
    return 0;
}

}  // namespace imaging
