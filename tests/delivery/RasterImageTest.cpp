/*
 * Checks that delivery::imageView turns a Raster into a QImage with the right colours for 1-bit,
 * 8-bit grey, 8-bit indexed and 24-bit rows. It also checks that imageView gives a null image for
 * an empty raster, for a stride or buffer too small for the size, and for 16-bit pixels.
 */
#include "delivery/RasterImage.h"

#include <gtest/gtest.h>

namespace {

imaging::Raster make(int w, int h, int bpp, std::size_t stride, std::vector<std::uint8_t> px) {
    imaging::Raster r;
    r.width = w;
    r.height = h;
    r.bitsPerPixel = bpp;
    r.stride = stride;
    r.pixels = std::move(px);
    return r;
}

TEST(RasterImage, EveryPixelLayoutShowsItsColours) {
    // 1 bit, first pixel in the high bit, 0 black; rows padded to 2 bytes.
    const auto mono = make(9, 2, 1, 2, {0b01000000, 0x80, 0xFF, 0x00});
    QImage m = delivery::imageView(mono);
    EXPECT_EQ(m.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(m.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(m.pixel(8, 0), qRgb(255, 255, 255));
    EXPECT_EQ(m.pixel(8, 1), qRgb(0, 0, 0));

    // Without a palette, 8-bit values are grey levels. Stride 4 leaves two padding bytes after the
    // pixels.
    auto grey = make(2, 1, 8, 4, {10, 200, 0, 0});
    EXPECT_EQ(delivery::imageView(grey).pixel(1, 0), qRgb(200, 200, 200));
    auto indexed = make(2, 1, 8, 2, {1, 0});
    // With a palette, the 8-bit values are indices, so value 1 gives the second entry.
    indexed.palette = {{{1, 2, 3}}, {{4, 5, 6}}};
    EXPECT_EQ(delivery::imageView(indexed).pixel(0, 0), qRgb(4, 5, 6));
    EXPECT_EQ(delivery::imageView(indexed).pixel(1, 0), qRgb(1, 2, 3));

    const auto rgb = make(2, 1, 24, 6, {1, 2, 3, 250, 251, 252});
    EXPECT_EQ(delivery::imageView(rgb).pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(delivery::imageView(rgb).pixel(1, 0), qRgb(250, 251, 252));
}

TEST(RasterImage, BrokenRasterGivesNoImage) {
    EXPECT_TRUE(delivery::imageView(imaging::Raster{}).isNull());
    // A stride of 6 bytes cannot hold 4 pixels of 3 bytes, and 15 bytes fall short of 4 rows of 4.
    EXPECT_TRUE(delivery::imageView(make(4, 4, 24, 6, std::vector<std::uint8_t>(24))).isNull());
    EXPECT_TRUE(delivery::imageView(make(4, 4, 8, 4, std::vector<std::uint8_t>(15))).isNull());
    EXPECT_TRUE(delivery::imageView(make(4, 4, 16, 8, std::vector<std::uint8_t>(32))).isNull());
}

}  // namespace
