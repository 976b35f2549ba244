/*
 * Writes an image as a little-endian TIFF of one directory and one strip: the header is built in a
 * byte buffer and the pixels are written unchanged after it.
 */
#include "imaging/ImageCodec.h"

#include <cstring>
#include <vector>

namespace imaging {
namespace {

// Appends values low byte first, and directory entries of twelve bytes: tag, type, count, then a
// four-byte value or offset.
class LittleEndianBuffer {
  public:
    void u16(unsigned v) {
        bytes_.push_back(static_cast<std::uint8_t>(v));
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void entry(unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
        u16(tag);
        u16(type);
        u32(count);
        if (type == 3) {  // a SHORT sits in the first two bytes of the value field
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    }
    void text(const char* s, std::size_t size) { bytes_.insert(bytes_.end(), s, s + size); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

constexpr char kArtist[] = "Quillon Write TIF FILE 1.00";
static_assert(sizeof kArtist == 28);

}  // namespace

// A fixed 256-byte header, directory and out-of-line values, then one strip.
// Width and height go into SHORT fields: images above 65535 are out of range.
int CImageCodec::WriteTiff(CImage& image, DiskFile& file) {
    const auto width = static_cast<std::uint32_t>(image.GetWidth());
    const auto height = static_cast<std::uint32_t>(image.GetHeight());
    const unsigned samples = image.GetSamplesPerPixel();
    const unsigned bits = image.GetBitsPerSample();
    const std::uint64_t pixelBytes =
        std::uint64_t(width) * height * static_cast<unsigned>(image.Depth()) / 8;
    enum : unsigned { ASCII = 2, SHORT = 3, LONG = 4, RATIONAL = 5 };

    LittleEndianBuffer h;
    h.text("II", 2);
    h.u16(42);
    h.u32(8);
    // Sixteen entries follow, so the directory ends at 8 + 2 + 16 × 12 + 4 = 206 bytes, which is
    // where the out-of-line values start.
    h.u16(16);
    h.entry(254, LONG, 1, 0);
    h.entry(256, SHORT, 1, width);
    h.entry(257, SHORT, 1, height);
    // With up to two samples the bit count fits in the entry itself; with three, the entry points
    // to the three SHORTs written at offset 206.
    h.entry(258, SHORT, samples, samples < 3 ? bits : 206);
    h.entry(259, SHORT, 1, 1);
    h.entry(262, SHORT, 1, image.Depth() == 24 ? 2 : 1);
    h.entry(273, LONG, 1, 256);
    h.entry(277, SHORT, 1, samples);
    h.entry(278, SHORT, 1, height);
    h.entry(279, LONG, 1, static_cast<std::uint32_t>(pixelBytes));
    // Both resolutions are 300/1, at offsets 212 and 220; the 28-byte text follows at 228 and ends
    // at 256, which is where the strip starts.
    h.entry(282, RATIONAL, 1, 212);
    h.entry(283, RATIONAL, 1, 220);
    h.entry(284, SHORT, 1, 1);
    h.entry(296, SHORT, 1, 2);
    h.entry(315, ASCII, 28, 228);
    h.entry(317, SHORT, 1, 1);
    h.u32(0);
    h.u16(bits);
    h.u16(bits);
    h.u16(bits);
    h.u32(300);
    h.u32(1);
    h.u32(300);
    h.u32(1);
    h.text(kArtist, sizeof kArtist);
    file.Write(h.bytes().data(), h.bytes().size());
    if (image.GetPixels()) file.Write(image.GetPixels(), static_cast<std::size_t>(pixelBytes));
    return 0;
}

}  // namespace imaging
