#include "TestImages.h"

#include "Sandbox.h"
#include "imaging/PngBands.h"
#include "imaging/ViewEncoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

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
