/*
 * Writes a PixelView as an uncompressed bitmap. The file header, the information header and any
 * colour table are built in memory first. The rows then go bottom-up through an AtomicFile in
 * batches, each batch is reported to rowsDone, and the file is committed only after the last row.
 */
#include "imaging/Files.h"
#include "imaging/ViewEncoders.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace imaging {
namespace {

void put16(std::uint8_t* p, unsigned v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
// Converts dots per inch to pixels per metre, rounded; zero or a negative value gives 0. Example:
// 300 / 0.0254 = 11811.02, which is stored as 11811.
std::uint32_t pelsPerMeter(int dpi) {
    return dpi > 0 ? static_cast<std::uint32_t>(std::lround(dpi / 0.0254)) : 0;
}

}  // namespace

// Bottom-up rows and a 40-byte information header: the layout every bitmap
// reader knows, ours included.
WriteResult encodeBmp(const PixelView& image, const std::string& path) {
    WriteResult result;
    const unsigned bpp = image.format == PixelFormat::Indexed1   ? 1
                         : image.format == PixelFormat::Indexed8 ? 8
                                                                 : 24;
    const std::size_t dataBytes = image.rowBytes();
    // Pads each stored row up to a multiple of 4 bytes, so a row of 5 data bytes is stored as 8.
    const std::size_t rowBytes = (dataBytes + 3) / 4 * 4;
    const std::size_t colours = bpp == 24 ? 0 : std::size_t(1) << bpp;
    // The pixel data starts after the 14-byte file header, the 40-byte information header and 4
    // bytes per colour entry. For an 8-bit picture that is 14 + 40 + 1024 = 1078.
    const std::size_t offset = 14 + 40 + 4 * colours;
    const std::uint64_t fileSize = offset + std::uint64_t(rowBytes) * std::uint64_t(image.height);
    // The size fields are 32 bits wide, so a larger file is refused before anything is written.
    if (fileSize > 0xFFFFFFFFu) {
        result.message = "The picture is too large for a bitmap file.";
        return result;
    }

    std::vector<std::uint8_t> header(offset, 0);
    std::uint8_t* h = header.data();
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, static_cast<std::uint32_t>(fileSize));
    put32(h + 10, static_cast<std::uint32_t>(offset));
    put32(h + 14, 40);
    put32(h + 18, static_cast<std::uint32_t>(image.width));
    put32(h + 22, static_cast<std::uint32_t>(image.height));
    put16(h + 26, 1);
    put16(h + 28, bpp);
    put32(h + 34, static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(image.height)));
    put32(h + 38, pelsPerMeter(image.xDpi));
    put32(h + 42, pelsPerMeter(image.yDpi));
    put32(h + 46, static_cast<std::uint32_t>(colours));
    for (std::size_t i = 0; i < colours; ++i) {
        const Rgb& c = image.palette[i];
        // Colour entries are stored blue, green, red; the fourth byte stays 0 from the zero-filled
        // header.
        h[54 + 4 * i] = c[2];
        h[55 + 4 * i] = c[1];
        h[56 + 4 * i] = c[0];
    }

    AtomicFile file(path);
    if (!file.open() || !file.write(header.data(), header.size())) return failed(file);
    // Rows go out in batches of about a megabyte.
    const int batchRows = static_cast<int>(std::max<std::size_t>(1, (1u << 20) / rowBytes));
    std::vector<std::uint8_t> batch(rowBytes * static_cast<std::size_t>(batchRows), 0);
    for (int done = 0; done < image.height;) {
        const int n = std::min(batchRows, image.height - done);
        for (int i = 0; i < n; ++i) {
            // Batch row i holds picture row height-1-(done+i), so the first stored row is the
            // picture's bottom row.
            const int y = image.height - 1 - (done + i);
            std::uint8_t* out = batch.data() + rowBytes * static_cast<std::size_t>(i);
            if (image.format == PixelFormat::Rgb24) {
                const std::uint8_t* in = image.row(y);
                for (int x = 0; x < image.width; ++x, in += 3, out += 3) {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                }
            } else {
                std::memcpy(out, image.row(y), dataBytes);
            }
        }
        if (!file.write(batch.data(), rowBytes * static_cast<std::size_t>(n))) return failed(file);
        // Reports the picture rows [height-done-n, height-done) that were just written.
        if (image.rowsDone) image.rowsDone(image.height - done - n, image.height - done);
        done += n;
    }
    return committed(file);
}

}  // namespace imaging
