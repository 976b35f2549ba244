/*
 * Checks an uncompressed BMP held in memory and fills a BmpLayout with where its pixel rows and
 * colour table lie. It returns a BmpCheck reason when a header's sizes or offsets point past the
 * data.
 */
#include "imaging/BmpLayout.h"

#include <cstring>
#include <limits>

namespace imaging {
namespace {

std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::int32_t s32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(u32(p));
}
std::uint16_t u16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;

}  // namespace

BmpCheck parseBmp(const std::uint8_t* data, std::size_t size, BmpLayout& layout) {
    // Both fixed headers must be present before any field is read.
    if (!data || size < kFileHeader + kInfoHeader || data[0] != 'B' || data[1] != 'M')
        return BmpCheck::NotBitmap;
    // Fields read before a later rejection stay set in layout.
    layout = BmpLayout{};
    const std::uint32_t offset = u32(data + 10);
    const std::uint32_t infoSize = u32(data + 14);
    const std::int32_t width = s32(data + 18);
    const std::int32_t height = s32(data + 22);
    layout.bitsPerPixel = u16(data + 28);
    layout.compression = u32(data + 30);
    layout.xPelsPerMeter = s32(data + 38);
    layout.yPelsPerMeter = s32(data + 42);
    const std::uint32_t coloursUsed = u32(data + 46);

    if (layout.compression != 0) return BmpCheck::Compressed;
    const unsigned bpp = layout.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return BmpCheck::Unsupported;

    // After the check at the top, size - kFileHeader cannot underflow.
    if (infoSize < kInfoHeader || infoSize > size - kFileHeader) return BmpCheck::Damaged;
    // The minimum is refused because negating it overflows; a negative height means rows run
    // top-down.
    if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min())
        return BmpCheck::Damaged;
    layout.width = width;
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;

    // 64-bit arithmetic: a 31-bit width times 24 bits cannot overflow it.
    const std::uint64_t rowBits = std::uint64_t(width) * bpp;
    // Rows are padded to 4 bytes: width 3 at 24 bits is 72 bits, rounded up to 96, giving 12
    // bytes.
    const std::uint64_t rowBytes = (rowBits + 31) / 32 * 4;
    const std::uint64_t pixelBytes = rowBytes * std::uint64_t(layout.height);
    // pixelBytes is compared with the bytes after offset, so offset plus pixelBytes is never
    // formed and cannot overflow.
    if (offset < kFileHeader + infoSize || offset > size || pixelBytes > size - offset)
        return BmpCheck::Damaged;
    layout.pixelOffset = offset;
    layout.rowBytes = static_cast<std::size_t>(rowBytes);

    // The colour table follows the information header. Every colour it
    // declares must be in the file; the reader may look at up to 2^bpp
    // entries and gets only those that are there.
    if (bpp <= 8) {
        layout.paletteOffset = kFileHeader + infoSize;
        const std::size_t maxEntries = std::size_t(1) << bpp;
        if (coloursUsed > maxEntries) return BmpCheck::Damaged;
        const std::size_t declared = coloursUsed == 0 ? maxEntries : coloursUsed;
        // At 8 bits, a coloursUsed of 0 declares all 256 entries. With only 600 bytes after the
        // information header, 150 are available, and the file is Damaged.
        const std::size_t available = (size - layout.paletteOffset) / 4;
        if (declared > available) return BmpCheck::Damaged;
        // The count is capped at 2^bpp and may exceed the declared count when the file has room.
        layout.paletteEntries = available < maxEntries ? available : maxEntries;
    }
    return BmpCheck::Ok;
}

}  // namespace imaging
