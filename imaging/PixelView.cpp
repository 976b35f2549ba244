/*
 * Describes pictures as PixelViews and expands their rows to grey or RGB bytes. describeRaster
 * checks the size and depth, picks the format and always fills a 2- or 256-entry palette for
 * indexed depths. viewRaster adds the row pointer and stride once the buffer is checked, and
 * describeLayout describes a picture whose rows are not yet present. The expand functions then
 * read rows through PixelView::row.
 */
#include "imaging/PixelView.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace imaging {

bool PixelView::greyPalette() const {
    if (!indexed()) return false;
    const int last = paletteSize - 1;
    for (int i = 0; i < paletteSize; ++i) {
        // Ramp levels: with 2 entries they are 0 and 255; with 256 they equal the index. The last
        // == 0 test avoids dividing by zero for a one-entry palette.
        const int level = last == 0 ? 0 : i * 255 / last;
        const Rgb& c = palette[static_cast<std::size_t>(i)];
        if (c[0] != level || c[1] != level || c[2] != level) return false;
    }
    return true;
}

std::size_t PixelView::rowBytes() const {
    const auto w = static_cast<std::size_t>(width);
    switch (format) {
        case PixelFormat::Indexed1:
            // Eight pixels a byte, rounded up: a width of 10 needs 2 bytes.
            return (w + 7) / 8;
        case PixelFormat::Indexed8:
            return w;
        default:
            return 3 * w;
    }
}

bool describeRaster(const Raster& raster, PixelView& view, std::string* why) {
    auto fail = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    // The fail lambda stores the reason only when why is non-null.
    if (raster.width <= 0 || raster.height <= 0) return fail("The picture is empty.");
    switch (raster.bitsPerPixel) {
        case 1:
            view.format = PixelFormat::Indexed1;
            break;
        case 8:
            view.format = PixelFormat::Indexed8;
            break;
        case 24:
            view.format = PixelFormat::Rgb24;
            break;
        default:
            return fail("The picture has an unsupported depth.");
    }
    view.width = raster.width;
    view.height = raster.height;
    // The row pointer and stride stay unset here; only viewRaster fills them, after checking the
    // buffer.
    view.top = nullptr;
    view.stride = 0;
    view.xDpi = raster.xDpi;
    view.yDpi = raster.yDpi;
    view.paletteSize = 0;
    if (view.indexed()) {
        // Given entries are copied and the rest padded with black. An empty source palette gets
        // the grey ramp instead, e.g. 0 and 255 for 1 bit.
        const int entries = raster.bitsPerPixel == 1 ? 2 : 256;
        if (raster.palette.size() > static_cast<std::size_t>(entries))
            return fail("The picture's palette is too long.");
        view.paletteSize = entries;
        for (int i = 0; i < entries; ++i) {
            const auto level = static_cast<std::uint8_t>(i * 255 / (entries - 1));
            view.palette[static_cast<std::size_t>(i)] =
                static_cast<std::size_t>(i) < raster.palette.size()
                    ? raster.palette[static_cast<std::size_t>(i)]
                    : (raster.palette.empty() ? Rgb{level, level, level} : Rgb{0, 0, 0});
        }
    }
    return true;
}

bool describeLayout(int width, int height, int bitsPerPixel, int xDpi, int yDpi, PixelView& view) {
    Raster layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerPixel = bitsPerPixel;
    layout.xDpi = xDpi;
    layout.yDpi = yDpi;
    // An empty palette means indexed layouts get the grey ramp. Because why is null, the reason
    // for a failure is not kept.
    return describeRaster(layout, view, nullptr);
}

bool viewRaster(const Raster& raster, PixelView& view, std::string* why) {
    auto fail = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (!describeRaster(raster, view, why)) return false;
    const std::size_t minStride = Raster::minStride(raster.width, raster.bitsPerPixel);
    if (raster.stride < minStride) return fail("The picture's rows are too short.");
    // Only the last row must hold minStride bytes; earlier rows just need stride spacing. Dividing
    // first means stride * (height - 1) is computed only when it is at most the buffer size, so it
    // cannot overflow. Example: height 3, stride 12, minStride 10 needs 34 bytes.
    if (raster.pixels.size() / raster.stride < static_cast<std::size_t>(raster.height) - 1 ||
        raster.pixels.size() - raster.stride * (static_cast<std::size_t>(raster.height) - 1) <
            minStride) {
        return fail("The picture's pixel buffer is too small.");
    }
    // The view borrows the raster's buffer and holds no copy.
    view.top = raster.pixels.data();
    view.stride = static_cast<std::ptrdiff_t>(raster.stride);
    return true;
}

void expandGreyRow(const PixelView& view, int y, std::uint8_t* out) {
    const std::uint8_t* in = view.row(y);
    if (view.format == PixelFormat::Indexed8) {
        for (int x = 0; x < view.width; ++x) out[x] = view.palette[in[x]][0];
        return;
    }
    // For 1 bit, the first channel of entries 0 and 1 is the grey level, given a grey palette.
    const std::uint8_t zero = view.palette[0][0];
    const std::uint8_t one = view.palette[1][0];
    // Bit 7 - (x & 7) of byte x / 8, so pixel 0 is the high bit.
    for (int x = 0; x < view.width; ++x) out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1 ? one : zero;
}

namespace {
std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void store32(std::uint8_t* p, std::uint32_t v) {
    std::memcpy(p, &v, 4);
}
}  // namespace

void swapRedBlue(const std::uint8_t* in, std::uint8_t* out, int width) {
    int x = 0;
    // On little-endian hosts, byte k of each loaded word is the k-th stored byte. The shifts move
    // blue to where red was and back, across three words for four pixels. For example, out word 0
    // takes b0 g0 r0 from a and b1 from b.
    if constexpr (std::endian::native == std::endian::little) {
        // Four pixels (three words) at a time.
        for (; x + 4 <= width; x += 4, in += 12, out += 12) {
            // Bytes r0 g0 b0 r1 | g1 b1 r2 g2 | b2 r3 g3 b3, lowest first.
            const std::uint32_t a = load32(in), b = load32(in + 4), c = load32(in + 8);
            store32(out,
                    (a >> 16 & 0xFF) | (a & 0xFF00) | (a & 0xFF) << 16 | (b >> 8 & 0xFF) << 24);
            store32(out + 4, (b & 0xFF) | (a >> 24) << 8 | (c & 0xFF) << 16 | (b & 0xFF000000));
            store32(out + 8,
                    (b >> 16 & 0xFF) | (c >> 24) << 8 | (c & 0xFF0000) | (c >> 8 & 0xFF) << 24);
        }
    }
    // The last 0 to 3 pixels, and every pixel on big-endian hosts, are swapped one byte at a time.
    for (; x < width; ++x, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

void expandRgbRow(const PixelView& view, int y, std::uint8_t* out) {
    const std::uint8_t* in = view.row(y);
    switch (view.format) {
        case PixelFormat::Rgb24:
            // Already in R, G, B order: a straight copy of three bytes a pixel.
            std::copy(in, in + 3 * static_cast<std::size_t>(view.width), out);
            return;
        case PixelFormat::Bgr24:
            swapRedBlue(in, out, view.width);
            return;
        case PixelFormat::Indexed8:
            for (int x = 0; x < view.width; ++x, out += 3) {
                const Rgb& c = view.palette[in[x]];
                out[0] = c[0];
                out[1] = c[1];
                out[2] = c[2];
            }
            return;
        case PixelFormat::Indexed1:
            for (int x = 0; x < view.width; ++x, out += 3) {
                // Same bit order as expandGreyRow; the bit picks palette entry 0 or 1.
                const Rgb& c = view.palette[(in[x >> 3] >> (7 - (x & 7))) & 1];
                out[0] = c[0];
                out[1] = c[1];
                out[2] = c[2];
            }
            return;
    }
}

}  // namespace imaging
