/*
 * Converts the image's pixels into a bottom-up, row-padded buffer plus a 40-byte header with an
 * optional colour table, then hands both to the target's stretchBits call. Draw rebuilds the
 * header in place each call and allocates a fresh bits buffer sized from the source rectangle.
 * Pixels of the source rectangle that lie outside the image stay zero. Depths 16 and 48 are
 * narrowed to 8 and 24 bits by keeping one byte per sample.
 */
#include "imaging/Image.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace imaging {
namespace {

// Writes v least significant byte first; 40 gives the bytes 0x28, 0, 0, 0.
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Pixel n of a continuous stream of depth-bit values (1 or 4), high bits first.
unsigned streamPixel(const std::uint8_t* pixels, std::uint64_t n, int depth) {
    // Bits run on across row ends, so source rows are unpadded: at depth 4, pixel 3 starts at bit
    // 12, so byte 1 with shift 0, its low nibble.
    const std::uint64_t bit = n * static_cast<unsigned>(depth);
    const unsigned shift = 8 - depth - static_cast<unsigned>(bit & 7);
    return (pixels[bit >> 3] >> shift) & ((1u << depth) - 1);
}

}  // namespace

int CImage::Draw(DrawTarget& target, const CRect& destination, const CRect& source,
                 std::uint32_t rop) {
    // Cleared first, so any early return leaves no buffer from an earlier call.
    displayBits_.reset();
    displayBitsSize_ = 0;
    const int depth = Depth();
    // Unsupported depths draw nothing yet still return 1, as success does.
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 48)
        return 1;
    const std::int64_t srcWidth = std::int64_t(source.right) - source.left;
    const std::int64_t srcHeight = std::int64_t(source.bottom) - source.top;
    if (srcWidth <= 0 || srcHeight <= 0 || srcWidth > INT32_MAX || srcHeight > INT32_MAX) return 1;

    // FreeBuffers also drops the header; draw again after it all the same.
    if (!displayHeader_) {
        displayHeader_.reset(new (std::nothrow) std::uint8_t[kDisplayHeaderBytes]);
        if (!displayHeader_) throw ImageError(kDisplayOutOfMemory);
        std::memset(displayHeader_.get(), 0, kDisplayHeaderBytes);
    }
    // A 16-bit image is shown as 8-bit grey and a 48-bit one as 24-bit colour.
    const int bitCount = depth == 16 ? 8 : depth == 48 ? 24 : depth;
    std::uint8_t* h = displayHeader_.get();
    put32(h, 40);
    put32(h + 4, static_cast<std::uint32_t>(srcWidth));
    put32(h + 8, static_cast<std::uint32_t>(srcHeight));
    h[12] = 1;
    h[13] = 0;
    h[14] = static_cast<std::uint8_t>(bitCount);
    h[15] = 0;
    put32(h + 16, 0);
    put32(h + 24, static_cast<std::uint32_t>(xRes_));
    put32(h + 28, static_cast<std::uint32_t>(yRes_));
    // Palette triples are stored red, green, blue and written blue, green, red, zero; a 16-bit
    // image gets a 256-step grey ramp instead.
    if (depth <= 8 && palette_) {
        const int entries = 1 << depth;
        for (int i = 0; i < entries; ++i) {
            h[40 + 4 * i] = palette_[3 * i + 2];
            h[41 + 4 * i] = palette_[3 * i + 1];
            h[42 + 4 * i] = palette_[3 * i];
            h[43 + 4 * i] = 0;
        }
    } else if (depth == 16) {
        for (int i = 0; i < 256; ++i) {
            h[40 + 4 * i] = h[41 + 4 * i] = h[42 + 4 * i] = static_cast<std::uint8_t>(i);
            h[43 + 4 * i] = 0;
        }
    }

    // Rows are padded to a multiple of 4 bytes: width 10 at 4 bits gives (40+31)/32*4 = 8 bytes.
    const std::uint64_t rowBytes = (std::uint64_t(srcWidth) * bitCount + 31) / 32 * 4;
    const std::uint64_t total = rowBytes * std::uint64_t(srcHeight);
    // Sizes above half the size_t range are reported as out of memory rather than allocated.
    if (total > std::numeric_limits<std::size_t>::max() / 2) throw ImageError(kDisplayOutOfMemory);
    displayBits_.reset(new (std::nothrow) std::uint8_t[total]);
    if (!displayBits_) throw ImageError(kDisplayOutOfMemory);
    displayBitsSize_ = static_cast<std::size_t>(total);
    std::memset(displayBits_.get(), 0, displayBitsSize_);

    // Only the part of the source rectangle that lies on the image is copied;
    // the rest stays 0.
    const std::int64_t x0 = std::max<std::int64_t>(source.left, 0);
    const std::int64_t x1 = std::min<std::int64_t>(source.right, width_);
    const std::int64_t y0 = std::max<std::int64_t>(source.top, 0);
    const std::int64_t y1 = std::min<std::int64_t>(source.bottom, height_);
    const std::uint8_t* px = pixels_.get();
    // No rows are copied when there are no pixels or the clipped range is empty; dx stays relative
    // to source.left, so clipped columns keep their zero offset.
    for (std::int64_t y = y0; px && y < y1 && x0 < x1; ++y) {
        // Bottom-up: the last source row is stored first.
        std::uint8_t* out =
            displayBits_.get() + rowBytes * std::uint64_t(srcHeight - 1 - (y - source.top));
        const std::uint64_t rowStart = std::uint64_t(y) * std::uint64_t(width_);
        for (std::int64_t x = x0; x < x1; ++x) {
            const std::uint64_t dx = std::uint64_t(x - source.left);
            const std::uint64_t n = rowStart + std::uint64_t(x);
            switch (depth) {
                case 1:
                    out[dx >> 3] |=
                        static_cast<std::uint8_t>(streamPixel(px, n, 1) << (7 - (dx & 7)));
                    break;
                case 4:
                    out[dx >> 1] |=
                        static_cast<std::uint8_t>(streamPixel(px, n, 4) << (dx & 1 ? 0 : 4));
                    break;
                case 8:
                    out[dx] = px[n];
                    break;
                case 16:
                    // Only the second byte of each 2-byte sample is kept.
                    out[dx] = px[2 * n + 1];
                    break;
                case 24:
                    // Samples are written in reverse order; for 48-bit, bytes 5, 3 and 1 of each
                    // 6-byte pixel are taken.
                    out[3 * dx] = px[3 * n + 2];
                    out[3 * dx + 1] = px[3 * n + 1];
                    out[3 * dx + 2] = px[3 * n];
                    break;
                case 48:
                    out[3 * dx] = px[6 * n + 5];
                    out[3 * dx + 1] = px[6 * n + 3];
                    out[3 * dx + 2] = px[6 * n + 1];
                    break;
            }
        }
    }

    // The whole converted buffer, from origin 0,0, is stretched onto the destination rectangle;
    // header and bits stay owned by the image.
    StretchBitsCall call{};
    call.destX = destination.left;
    call.destY = destination.top;
    call.destWidth = destination.right - destination.left;
    call.destHeight = destination.bottom - destination.top;
    call.srcX = 0;
    call.srcY = 0;
    call.srcWidth = static_cast<int>(srcWidth);
    call.srcHeight = static_cast<int>(srcHeight);
    call.bits = displayBits_.get();
    call.header = DisplayHeaderView{displayHeader_.get()};
    call.rgbColours = true;
    call.rop = rop;
    target.stretchBits(call);
    return 1;
}

}  // namespace imaging
