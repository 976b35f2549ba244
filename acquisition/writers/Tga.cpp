/*
 * Writes a page as uncompressed TGA through a RowCoder: begin() writes the 18-byte header and, for
 * an 8-bit page with a palette, a 256-entry colour map; row() then writes each row, top row first
 * as the header states.
 */
#include "acquisition/RasterOps.h"
#include "acquisition/writers/Writers.h"

#include <cstring>
#include <vector>

namespace acquisition {

namespace {

// Keeps the source's shape and palette; the output depth is 8 for a 1-bit page, and mapped_ holds
// only for an 8-bit page that has a palette.
class TgaCoder final : public RowCoder {
  public:
    // A 1-bit image is written as its 8-bit grey conversion.
    explicit TgaCoder(const imaging::Raster& shape)
        : source_(shapeOf(shape)),
          bits_(shape.bitsPerPixel == 1 ? 8 : shape.bitsPerPixel),
          mapped_(shape.bitsPerPixel == 8 && !shape.palette.empty()),
          line_(imaging::Raster::minStride(shape.width, bits_)) {}
    bool begin(FileSink& out) override;
    bool row(const std::uint8_t* row, FileSink& out) override;
    bool end(FileSink&) override { return true; }

  private:
    imaging::Raster source_;  // the shape and palette only
    int bits_;
    bool mapped_;
    std::vector<std::uint8_t> line_;
};

bool TgaCoder::begin(FileSink& out) {
    std::uint8_t h[18] = {};
    h[1] = mapped_ ? 1 : 0;
    // Image type 1 when mapped, 2 for 24-bit, 3 otherwise.
    h[2] = mapped_ ? 1 : bits_ == 24 ? 2 : 3;
    if (mapped_) {
        // The map length is stored little-endian, low byte then high; each entry has 24 bits.
        h[5] = 0;  // 256 entries
        h[6] = 1;
        h[7] = 24;
    }
    // Width and height are stored as little-endian 16-bit values.
    h[12] = static_cast<std::uint8_t>(source_.width);
    h[13] = static_cast<std::uint8_t>(source_.width >> 8);
    h[14] = static_cast<std::uint8_t>(source_.height);
    h[15] = static_cast<std::uint8_t>(source_.height >> 8);
    h[16] = static_cast<std::uint8_t>(bits_);
    h[17] = 0x20;  // top row first
    if (!out.write(h, sizeof h)) return false;
    if (!mapped_) return true;
    std::uint8_t pal[768];
    for (int i = 0; i < 256; ++i) {
        auto c = paletteColour(source_, i);
        // Each entry's components are stored in the reverse of paletteColour's order.
        pal[3 * i] = c[2];
        pal[3 * i + 1] = c[1];
        pal[3 * i + 2] = c[0];
    }
    return out.write(pal, sizeof pal);
}

bool TgaCoder::row(const std::uint8_t* row, FileSink& out) {
    // Each 1-bit row becomes a one-row raster with the page's shape and palette and is converted
    // to 8 bits on its own.
    if (source_.bitsPerPixel == 1) {
        imaging::Raster one = source_;
        one.height = 1;
        one.stride = imaging::Raster::minStride(one.width, 1);
        one.pixels.assign(row, row + one.stride);
        const imaging::Raster grey = convertDepth(one, 8);
        return out.write(grey.row(0), line_.size());
    }
    // Other 8-bit rows go unchanged; 24-bit rows get their first and third bytes swapped.
    if (bits_ != 24) return out.write(row, line_.size());
    for (int x = 0; x < source_.width; ++x) {
        line_[3 * x] = row[3 * x + 2];
        line_[3 * x + 1] = row[3 * x + 1];
        line_[3 * x + 2] = row[3 * x];
    }
    return out.write(line_.data(), line_.size());
}

}  // namespace

std::unique_ptr<RowCoder> tgaCoder(const imaging::Raster& shape) {
    return std::make_unique<TgaCoder>(shape);
}

bool writeTga(const imaging::Raster& image, FileSink& out) {
    return writeByRows(image, *tgaCoder(image), out);
}

}  // namespace acquisition
