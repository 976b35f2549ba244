#include "TestImages.h"

#include "PelorixDevice.h"
#include "Sandbox.h"
#include "imaging/Encoders.h"
#include "imaging/PngBands.h"
#include "imaging/Raster.h"
#include "imaging/ViewEncoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <png.h>

using namespace imaging;
using namespace imagingtest;

namespace {

// A picture of 1, 8 or 24 bits with rows that compress neither too well
// nor not at all, stored top-down.
struct Picture {
    PixelView view;
    Bytes pixels;
};

Picture picture(int width, int height, int bits) {
    Picture p;
    describeLayout(width, height, bits, 300, 300, p.view);
    const std::size_t rowBytes = p.view.rowBytes();
    p.pixels.resize(rowBytes * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < p.pixels.size(); ++i)
        p.pixels[i] = static_cast<std::uint8_t>((i / 3 % 97) * 2 + (i * 7919 % 13) + (i / 1201));
    p.view.top = p.pixels.data();
    p.view.stride = static_cast<std::ptrdiff_t>(rowBytes);
    return p;
}

}  // namespace

// Rows that arrive over time (a page being scanned) give the bytes of the
// whole picture written at once, a PNG that decodes to the picture, and no
// row is read before it is announced.
TEST(PngBandsTest, RowsArrivingOverTimeGiveTheSameBytes) {
    struct Case {
        const char* name;
        int width, height, bits;
    } cases[] = {
        {"colour, many bands", 701, 1603, 24},  // bands of 1 MiB and a cut tail
        {"grey", 513, 2100, 8},
        {"bilevel, narrow rows", 37, 3001, 1},  // the dictionary reaches many rows back
        {"colour, one row", 900, 1, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture p = picture(c.width, c.height, c.bits);
        const std::string whole = sandboxPath("whole.png"), streamed = sandboxPath("streamed.png");
        ASSERT_TRUE(encodePng(p.view, whole).ok);
        std::atomic<int> announced = 0;
        std::atomic<bool> early = false;
        const auto rows = [&](int y) {
            if (y >= announced) early = true;
            return p.view.row(y);
        };
        {
            BandedPng png(p.view, rows, streamed, 3);
            ASSERT_TRUE(png.ok());
            for (int y = 0; y < c.height; y += 11) {
                announced = std::min(c.height, y + 11);
                png.rowsAvailable(announced);
            }
            const WriteResult r = png.finish();
            ASSERT_TRUE(r.ok) << r.message;
        }
        EXPECT_FALSE(early);
        EXPECT_TRUE(readFile(streamed) == readFile(whole));
        const Decoded d = decodePng(streamed);
        ASSERT_EQ(d.width, c.width);
        ASSERT_EQ(d.height, c.height);
        // Decoded as R, G, B: grey and bilevel pixels are their grey level three times.
        for (int y = 0; y < c.height; y += 7)
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t* in = p.view.row(y);
                const int level = c.bits == 24  ? -1
                                  : c.bits == 8 ? in[x]
                                                : ((in[x >> 3] >> (7 - (x & 7))) & 1) * 255;
                const std::size_t at = (static_cast<std::size_t>(y) * c.width + x) * 3;
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(d.samples[at + k], level < 0 ? in[3 * x + k] : level)
                        << x << "," << y;
            }
    }
}

// A page abandoned halfway (a cancelled scan) leaves no file, finished or
// not, and reads no row it was not given.
TEST(PngBandsTest, AbandonedPageLeavesNothing) {
    const std::string folder = sandboxPath("abandoned");
    std::filesystem::create_directories(folder);
    const Picture p = picture(1200, 2400, 24);
    std::atomic<bool> early = false;
    const int half = 1200;
    {
        BandedPng png(
            p.view,
            [&](int y) {
                if (y >= half) early = true;
                return p.view.row(y);
            },
            folder + "/page.png", 4);
        ASSERT_TRUE(png.ok());
        png.rowsAvailable(half);
    }
    EXPECT_FALSE(early);
    EXPECT_TRUE(listFolder(folder).empty());
    // A folder that cannot take the file says so at the end.
    BandedPng nowhere(
        p.view, [&](int y) { return p.view.row(y); }, folder + "/none/page.png", 2);
    EXPECT_FALSE(nowhere.ok());
    EXPECT_FALSE(nowhere.finish().message.empty());
}

namespace {

// A file as libpng writes it with its defaults, as scanimage writes a PNG.
std::uintmax_t libpngDefaultSize(const imaging::Raster& page, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(page.width),
                 static_cast<png_uint_32>(page.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < page.height; ++y) png_write_row(png, page.row(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return std::filesystem::file_size(path);
}

imaging::Raster rgbPage(int width, int height) {
    imaging::Raster page;
    page.width = width;
    page.height = height;
    page.bitsPerPixel = 24;
    page.xDpi = page.yDpi = 300;
    page.stride = imaging::Raster::minStride(width, 24);
    page.pixels.assign(page.stride * static_cast<std::size_t>(height), 255);
    return page;
}

// The realistic page as scanned: paper grain everywhere.
imaging::Raster scannedPage() {
    const testsupport::PageImage& scan = testsupport::realisticPageImage();
    imaging::Raster page = rgbPage(scan.width, scan.height);
    std::copy(scan.rgb.begin(), scan.rgb.end(), page.pixels.begin());
    return page;
}

// A page printed from a document: clean white paper and two columns of
// text, its letters drawn with smoothed edges from a small font.
imaging::Raster printedPage() {
    imaging::Raster page = rgbPage(2480, 3508);
    std::uint32_t seed = 7;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    };
    constexpr int kWide = 18, kHigh = 30, kLetters = 40;
    std::vector<std::uint8_t> font(static_cast<std::size_t>(kLetters) * kWide * kHigh, 255);
    for (int g = 0; g < kLetters; ++g) {
        std::uint8_t* letter = &font[static_cast<std::size_t>(g) * kWide * kHigh];
        for (int strokes = 2 + next(3); strokes > 0; --strokes) {
            const double x0 = 2 + next(kWide - 4), y0 = 8 + next(kHigh - 10);
            const double x1 = 2 + next(kWide - 4), y1 = (next(3) ? 10 : 0) + next(kHigh - 10);
            const double dx = x1 - x0, dy = y1 - y0, length = dx * dx + dy * dy;
            for (int y = 0; y < kHigh; ++y)
                for (int x = 0; x < kWide; ++x) {
                    const double t =
                        length > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length, 0.0, 1.0)
                                   : 0.0;
                    const double d = std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
                    const int level = d < 1.2   ? 20
                                      : d < 2.2 ? static_cast<int>(20 + (d - 1.2) * 235)
                                                : 255;
                    std::uint8_t& at = letter[y * kWide + x];
                    at = static_cast<std::uint8_t>(std::min<int>(at, level));
                }
        }
    }
    for (int column : {200, 1300})
        for (int line = 300; line + kHigh < 3300; line += 50)
            for (int x = column; x + kWide < column + 980; x += 14)
                for (int k = 2 + next(8); k > 0 && x + kWide < column + 980; --k, x += kWide - 2) {
                    const std::uint8_t* letter =
                        &font[static_cast<std::size_t>(next(kLetters)) * kWide * kHigh];
                    for (int y = 0; y < kHigh; ++y)
                        for (int gx = 0; gx < kWide; ++gx) {
                            std::uint8_t* px =
                                page.row(line + y) + 3 * static_cast<std::size_t>(x + gx);
                            px[0] = px[1] = px[2] = std::min(px[0], letter[y * kWide + gx]);
                        }
                }
    return page;
}

}  // namespace

// Our PNG of a page is no larger than libpng's with its defaults (what a
// user compares it with), on a scanned page of grain and on a clean printed
// page, where different deflate settings win.
TEST(PngBandsTest, APageIsNoLargerThanLibpngsDefaultWritesIt) {
    const std::string dir = testsupport::sandbox() + "/pngsize";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* what;
        imaging::Raster (*make)();
    } cases[] = {{"scanned page", scannedPage}, {"printed page", printedPage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const imaging::Raster page = c.make();
        ASSERT_GT(page.height, 1000);
        const std::uintmax_t reference = libpngDefaultSize(page, dir + "/reference.png");
        ASSERT_GT(reference, 0u);
        ASSERT_TRUE(imaging::writePng(page, dir + "/ours.png").ok);
        const std::uintmax_t ours = std::filesystem::file_size(dir + "/ours.png");
        EXPECT_LE(ours, reference);
        // The same picture.
        const Decoded decoded = decodePng(dir + "/ours.png");
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.samples, page.pixels);
    }
    std::filesystem::remove_all(dir);
}
