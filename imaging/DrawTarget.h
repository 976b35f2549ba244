#pragma once

// Where CImage::Draw puts its picture: the caller supplies the target (the
// Qt side adapts it to a painter), Draw supplies a device-independent
// bitmap with the arguments of a stretching blit.

#include <cstdint>

namespace imaging {

// A device-independent bitmap header (40 bytes) followed by up to 256
// colour entries of blue, green, red, 0; all values little-endian.
struct DisplayHeaderView {
    const std::uint8_t* bytes = nullptr;

    std::int32_t width() const { return s32(4); }
    std::int32_t height() const { return s32(8); }  // positive: rows bottom-up
    std::uint16_t bitCount() const {
        return static_cast<std::uint16_t>(bytes[14] | bytes[15] << 8);
    }
    std::int32_t xPelsPerMeter() const { return s32(24); }
    std::int32_t yPelsPerMeter() const { return s32(28); }
    // Colour entry i as blue, green, red, 0.
    const std::uint8_t* colour(int i) const { return bytes + 40 + 4 * i; }

  private:
    std::int32_t s32(int at) const {
        return static_cast<std::int32_t>(
            std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
            std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24);
    }
};

struct StretchBitsCall {
    int destX, destY, destWidth, destHeight;
    int srcX, srcY, srcWidth, srcHeight;
    const std::uint8_t* bits;  // rows bottom-up, each padded to a multiple of 4 bytes
    DisplayHeaderView header;
    bool rgbColours;    // colour entries are RGB values, not palette indices
    std::uint32_t rop;  // raster operation code, as given to Draw
};

class DrawTarget {
  public:
    virtual ~DrawTarget() = default;
    virtual void stretchBits(const StretchBitsCall& call) = 0;
};

// Raster operation codes a caller commonly passes.
inline constexpr std::uint32_t kSrcCopy = 0x00CC0020;

}  // namespace imaging
