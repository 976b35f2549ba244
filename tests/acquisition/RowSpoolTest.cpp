#include "Samples.h"
#include "Sandbox.h"

#include "acquisition/writers/BmpSpool.h"
#include "acquisition/writers/JpegSpool.h"
#include "acquisition/writers/PngSpool.h"
#include "acquisition/writers/TiffSpool.h"
#include "imaging/Convert.h"
#include "imaging/Encoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace acquisition;
namespace fs = std::filesystem;

namespace {

// A colour page larger than a spool's row limit: shades, lines and grain,
// so the encoders have real work.
imaging::Raster largePage() {
    imaging::Raster page;
    page.width = 4000;
    page.height = 3300;
    page.bitsPerPixel = 24;
    page.xDpi = page.yDpi = 300;
    page.stride = imaging::Raster::minStride(page.width, 24);
    page.pixels.resize(page.stride * static_cast<std::size_t>(page.height));
    std::uint32_t seed = 12345;
    for (int y = 0; y < page.height; ++y) {
        std::uint8_t* row = page.row(y);
        for (int x = 0; x < page.width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int grain = static_cast<int>(seed >> 28) - 8;
            const bool ink = (y / 40) % 3 == 0 && (x / 7) % 5 != 0;
            for (int c = 0; c < 3; ++c) {
                const int shade = ink ? 30 : 200 + ((x + y * c) >> 6) % 40;
                row[3 * x + c] = static_cast<std::uint8_t>(std::clamp(shade + grain, 0, 255));
            }
        }
    }
    return page;
}

// Feeds the page row by row from one buffer that is overwritten after each
// row, as the scan hands its rows on once the page is not held.
template <typename Spool>
void feed(Spool& spool, const imaging::Raster& page) {
    std::vector<std::uint8_t> line(page.stride);
    for (int y = 0; y < page.height; ++y) {
        std::copy(page.row(y), page.row(y) + page.stride, line.begin());
        spool.putRow(y, line.data());
        std::fill(line.begin(), line.end(), 0x5A);
    }
}

// Feeds the page through the spool and expects the file it commits to hold
// the bytes of the file whole.
template <typename Spool>
void expectSpooledAs(Spool& spool, const imaging::Raster& page, const std::string& spooled,
                     const std::string& whole) {
    ASSERT_TRUE(spool.ok());
    feed(spool, page);
    ASSERT_TRUE(spool.commit());
    EXPECT_EQ(testsamples::readAll(spooled), testsamples::readAll(whole)) << spooled;
}

}  // namespace

// Each spool keeps what its format needs and lets the rest go: fed a page
// far larger than its row limit through one reused row buffer, it holds no
// more than the limit and writes the bytes the encoders write of the page.
TEST(RowSpools, APageThroughOneRowBufferIsWrittenAsWholeWithinTheRowLimit) {
    const std::string dir = testsupport::sandbox() + "/rowspools";
    fs::create_directories(dir);
    const imaging::Raster page = largePage();
    const std::size_t pageBytes = page.pixels.size();
    ASSERT_GT(pageBytes, 3 * PngSpool::kRowLimit / 2);
    const int w = page.width, h = page.height, bits = 24, dpi = 300;

    // What the encoders write of the whole page.
    ASSERT_TRUE(imaging::writePng(page, dir + "/whole.png").ok);
    ASSERT_TRUE(imaging::writeBmp(page, dir + "/whole.bmp").ok);
    ASSERT_TRUE(imaging::ConvertImageFile(dir + "/whole.bmp", dir + "/whole.jpg", "Jpg", 75).ok);
    ASSERT_TRUE(imaging::writeTiff(page, dir + "/whole.tif").ok);
    {
        PngSpool spool(dir + "/spool.png", w, h, bits, dpi, dpi);
        ASSERT_NO_FATAL_FAILURE(
            expectSpooledAs(spool, page, dir + "/spool.png", dir + "/whole.png"));
        EXPECT_LE(spool.peakRowBytes(), PngSpool::kRowLimit);
        EXPECT_LT(spool.peakRowBytes(), pageBytes * 2 / 3);
    }
    {
        JpegSpool spool(dir + "/spool.jpg", w, h, bits, dpi, dpi, 75);
        ASSERT_NO_FATAL_FAILURE(
            expectSpooledAs(spool, page, dir + "/spool.jpg", dir + "/whole.jpg"));
        EXPECT_LE(spool.peakRowBytes(), JpegSpool::kRowLimit);
        EXPECT_LT(spool.peakRowBytes(), pageBytes * 2 / 3);
    }
    {
        TiffSpool spool(dir + "/spool.tif", w, h, bits, dpi, dpi);
        ASSERT_NO_FATAL_FAILURE(
            expectSpooledAs(spool, page, dir + "/spool.tif", dir + "/whole.tif"));
    }
    {
        BmpSpool spool(dir + "/spool.bmp", w, h, bits, dpi, dpi);
        ASSERT_NO_FATAL_FAILURE(
            expectSpooledAs(spool, page, dir + "/spool.bmp", dir + "/whole.bmp"));
    }
    fs::remove_all(dir);
}
