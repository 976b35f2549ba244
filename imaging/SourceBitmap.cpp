/*
 * Maps a BMP file, checks it with parseBmp and describes its rows in a PixelView without copying
 * them. The exception is 4-bit files, which are widened into a byte-per-pixel buffer. A failure
 * message goes to why when it is given. releaseRows lets row consumers drop mapped pages they have
 * finished with.
 */
#include "imaging/SourceBitmap.h"

#include <algorithm>
#include <cmath>

namespace imaging {

int dpiFromPelsPerMeter(std::int32_t ppm) {
    if (ppm <= 0) return 0;
    // 0.0254 metres an inch: 11811 ppm gives 299.9994, rounded to 300. Zero or negative values
    // give 0.
    return static_cast<int>(std::lround(ppm * 0.0254));
}

bool SourceBitmap::open(const std::string& path, std::string* why) {
    auto fail = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (!file_.map(path)) return fail("The picture file cannot be read.");
    switch (parseBmp(file_.data(), file_.size(), layout_)) {
        case BmpCheck::Ok:
            break;
        case BmpCheck::NotBitmap:
            return fail("The picture file is not a bitmap.");
        case BmpCheck::Compressed:
        case BmpCheck::Unsupported:
            return fail("Can not open this BMP format");
        case BmpCheck::Damaged:
            return fail("The bitmap file is damaged.");
    }
    const std::uint8_t* base = file_.data();
    view_ = PixelView{};
    view_.width = layout_.width;
    view_.height = layout_.height;
    view_.xDpi = dpiFromPelsPerMeter(layout_.xPelsPerMeter);
    view_.yDpi = dpiFromPelsPerMeter(layout_.yPelsPerMeter);
    // Row 0 is the top picture row. In a bottom-up file it lies last, so the stride runs
    // backwards.
    view_.top = base + layout_.rowOffset(0);
    view_.stride = layout_.topDown ? static_cast<std::ptrdiff_t>(layout_.rowBytes)
                                   : -static_cast<std::ptrdiff_t>(layout_.rowBytes);
    const unsigned bpp = layout_.bitsPerPixel;
    if (bpp <= 8) {
        view_.paletteSize = bpp == 1 ? 2 : 256;
        const std::uint8_t* table = base + layout_.paletteOffset;
        for (std::size_t i = 0; i < layout_.paletteEntries && i < 256; ++i)
            view_.palette[i] = Rgb{table[4 * i + 2], table[4 * i + 1], table[4 * i]};
    }
    switch (bpp) {
        case 1:
            view_.format = PixelFormat::Indexed1;
            break;
        case 8:
            view_.format = PixelFormat::Indexed8;
            break;
        case 24:
            view_.format = PixelFormat::Bgr24;
            break;
        case 4: {
            const auto w = static_cast<std::size_t>(layout_.width);
            widened_.resize(w * static_cast<std::size_t>(layout_.height));
            for (int y = 0; y < layout_.height; ++y) {
                const std::uint8_t* in = base + layout_.rowOffset(y);
                std::uint8_t* out = widened_.data() + w * static_cast<std::size_t>(y);
                for (std::size_t x = 0; x < w; ++x)
                    out[x] = x & 1 ? in[x >> 1] & 0x0F : in[x >> 1] >> 4;
            }
            view_.format = PixelFormat::Indexed8;
            view_.top = widened_.data();
            view_.stride = static_cast<std::ptrdiff_t>(w);
            break;
        }
    }
    return true;
}

void SourceBitmap::releaseRows(int first, int last) const {
    // A 4-bit view reads from widened_, so there are no mapped rows in the view to release.
    if (!widened_.empty() || first >= last) return;
    const std::size_t a = layout_.rowOffset(first);
    const std::size_t b = layout_.rowOffset(last - 1);
    // Offsets are sorted because bottom-up rows descend in the file. The length reaches the end of
    // the higher row.
    const std::size_t begin = std::min(a, b);
    file_.release(begin, std::max(a, b) - begin + layout_.rowBytes);
}

}  // namespace imaging
