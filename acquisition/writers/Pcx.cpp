/*
 * Writes a page as PCX through a RowCoder, so one coder serves both a whole image (writePcx) and a
 * spool fed one row at a time. begin() writes a 128-byte header, row() splits each row into planes
 * and run-length encodes each plane, and end() adds the 256-entry palette only for 8-bit pages.
 */
#include "acquisition/RasterOps.h"
#include "acquisition/writers/Writers.h"

#include <algorithm>
#include <vector>

namespace acquisition {

namespace {
// One plane line, runs of at most 63; a byte with both high bits set always
// goes as a run so it is not read as a count.
void encodeRun(const std::uint8_t* in, std::size_t n, std::vector<std::uint8_t>& out) {
    // A run goes out as 0xC0 | length and then the byte, so a length stops at 63 to fit the low
    // six bits: 5, 5, 5, 0xC3 becomes C3 05, C1 C3.
    std::size_t i = 0;
    while (i < n) {
        std::uint8_t v = in[i];
        std::size_t run = 1;
        while (i + run < n && run < 63 && in[i + run] == v) ++run;
        if (run > 1 || v >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
        out.push_back(v);
        i += run;
    }
}

class PcxCoder final : public RowCoder {
  public:
    // 24-bit pixels go as three 8-bit planes, 1-bit as one 1-bit plane, 8-bit as one 8-bit plane.
    explicit PcxCoder(const imaging::Raster& shape)
        : image_(shapeOf(shape)),
          bits_(shape.bitsPerPixel),
          planes_(bits_ == 24 ? 3 : 1),
          planeBits_(bits_ == 1 ? 1 : 8) {
        std::size_t planeBytes = imaging::Raster::minStride(image_.width, planeBits_);
        planeBytes += planeBytes & 1;  // lines have an even length
        plane_.assign(planeBytes, 0);
        // Room for the worst case, where every byte needs a count byte before it.
        coded_.reserve(planeBytes * planes_ * 2);
    }
    bool begin(FileSink& out) override;
    bool row(const std::uint8_t* row, FileSink& out) override;
    bool end(FileSink& out) override;

  private:
    imaging::Raster image_;  // the shape and palette only
    int bits_, planes_, planeBits_;
    std::vector<std::uint8_t> plane_;
    std::vector<std::uint8_t> coded_;
};

bool PcxCoder::begin(FileSink& out) {
    std::uint8_t header[128] = {};
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = static_cast<std::uint8_t>(planeBits_);
    auto put16 = [&](int at, int v) {
        header[at] = static_cast<std::uint8_t>(v);
        header[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    put16(8, image_.width - 1);
    put16(10, image_.height - 1);
    put16(12, image_.xDpi);
    put16(14, image_.yDpi);
    if (bits_ == 1) {
        for (int i = 0; i < 2; ++i) {
            auto c = paletteColour(image_, i);
            for (int k = 0; k < 3; ++k) header[16 + 3 * i + k] = c[k];
        }
    }
    header[65] = static_cast<std::uint8_t>(planes_);
    put16(66, static_cast<int>(plane_.size()));
    // 2 for an 8-bit page without a palette, 1 otherwise.
    put16(68, bits_ == 8 && image_.palette.empty() ? 2 : 1);
    return out.write(header, sizeof header);
}

bool PcxCoder::row(const std::uint8_t* row, FileSink& out) {
    coded_.clear();
    for (int p = 0; p < planes_; ++p) {
        if (bits_ == 24) {
            // Plane p takes byte p of each pixel, so the planes follow the raster's byte order.
            for (int x = 0; x < image_.width; ++x) plane_[x] = row[3 * x + p];
        } else {
            // Only minStride bytes are copied; a pad byte that makes the line even is never
            // written and stays zero.
            const std::size_t n = imaging::Raster::minStride(image_.width, bits_);
            std::copy(row, row + n, plane_.begin());
        }
        // Each plane is encoded on its own, so no run spans two planes.
        encodeRun(plane_.data(), plane_.size(), coded_);
    }
    return out.write(coded_.data(), coded_.size());
}

bool PcxCoder::end(FileSink& out) {
    // Only 8-bit pages get a trailing palette, after a marker byte.
    if (bits_ != 8) return true;
    if (!out.u8(0x0C)) return false;
    std::uint8_t pal[768];
    for (int i = 0; i < 256; ++i) {
        auto c = paletteColour(image_, i);
        for (int k = 0; k < 3; ++k) pal[3 * i + k] = c[k];
    }
    return out.write(pal, sizeof pal);
}

}  // namespace

std::unique_ptr<RowCoder> pcxCoder(const imaging::Raster& shape) {
    return std::make_unique<PcxCoder>(shape);
}

bool writePcx(const imaging::Raster& image, FileSink& out) {
    return writeByRows(image, *pcxCoder(image), out);
}

}  // namespace acquisition
