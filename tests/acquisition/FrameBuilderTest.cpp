/*
 * Tests FrameBuilder. Frames are announced with beginFrame, their bytes arrive through add in
 * chunks of any size, and endFrame closes each frame; take then hands over the page with the given
 * resolution. The cases cover line padding, 16-bit and 1-bit samples, three-pass colour, unknown
 * height, thresholding to bilevel and refusals. They also cover dropping a page, where rows go to
 * an observer instead of being stored.
 */
#include "acquisition/FrameBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using acquisition::FrameBuilder;
using acquisition::FrameFormat;
using acquisition::FrameParameters;

namespace {

// Feeds data in chunks of the given size, so lines straddle reads.
void feed(FrameBuilder& b, const std::vector<std::uint8_t>& data, std::size_t chunk) {
    // min shortens the last chunk so it never reads past the data; e.g. 10 bytes in chunks of 3
    // are fed as 3, 3, 3, 1.
    for (std::size_t i = 0; i < data.size(); i += chunk)
        b.add(data.data() + i, std::min(chunk, data.size() - i));
}

// Brace order is format, last, bytes per line, pixels per line, lines, depth; the helper takes
// depth and pixels first.
FrameParameters frame(FrameFormat f, int depth, int ppl, int bpl, int lines, bool last = true) {
    return {f, last, bpl, ppl, lines, depth};
}

TEST(FrameBuilder, GreyEightBitsKeepsSamplesAndDropsLinePadding) {
    // 3 pixels a line in 5 bytes: the device wastes the last two.
    std::vector<std::uint8_t> data = {1, 2, 3, 99, 99, 4, 5, 6, 99, 99};
    FrameBuilder b;
    ASSERT_TRUE(b.beginFrame(frame(FrameFormat::Gray, 8, 3, 5, 2)));
    // Counts the padding too: 5 bytes a line × 2 lines = 10.
    EXPECT_EQ(b.expectedBytes(), 10u);
    feed(b, data, 3);
    ASSERT_TRUE(b.endFrame());
    ASSERT_TRUE(b.complete());
    auto img = b.take(300, 300);
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.bitsPerPixel, 8);
    EXPECT_EQ(img.xDpi, 300);
    EXPECT_EQ(std::vector<std::uint8_t>(img.row(1), img.row(1) + 3),
              (std::vector<std::uint8_t>{4, 5, 6}));
}

TEST(FrameBuilder, SixteenBitSamplesKeepTheirHighByte) {
    std::vector<std::uint16_t> samples = {0x1234, 0xFF00, 0x00FF, 0xABCD, 0x8000, 0x7FFF};
    std::vector<std::uint8_t> data(samples.size() * 2);
    // The bytes follow the host's order, so the builder is expected to read samples in that order;
    // 0x1234 must keep 0x12.
    std::memcpy(data.data(), samples.data(), data.size());
    FrameBuilder grey;
    ASSERT_TRUE(grey.beginFrame(frame(FrameFormat::Gray, 16, 3, 6, 2)));
    feed(grey, data, 5);
    ASSERT_TRUE(grey.endFrame());
    auto g = grey.take(0, 0);
    EXPECT_EQ(g.bitsPerPixel, 8);
    EXPECT_EQ(g.row(0)[0], 0x12);
    // With 6 bytes a line, row 1 starts at the fourth sample, 0xABCD, and its third is 0x7FFF,
    // giving 0xAB and 0x7F.
    EXPECT_EQ(g.row(1)[0], 0xAB);
    EXPECT_EQ(g.row(1)[2], 0x7F);

    FrameBuilder rgb;
    // The same 12 bytes read as one 16-bit RGB pixel a line: row 1 is 0xABCD, 0x8000, 0x7FFF, kept
    // as AB, 80, 7F.
    ASSERT_TRUE(rgb.beginFrame(frame(FrameFormat::Rgb, 16, 1, 6, 2)));
    feed(rgb, data, 7);
    ASSERT_TRUE(rgb.endFrame());
    auto c = rgb.take(0, 0);
    EXPECT_EQ(c.bitsPerPixel, 24);
    EXPECT_EQ(std::vector<std::uint8_t>(c.row(1), c.row(1) + 3),
              (std::vector<std::uint8_t>{0xAB, 0x80, 0x7F}));
}

TEST(FrameBuilder, BilevelLinesAreInvertedSoOneIsWhite) {
    // 10 pixels: the device sends set bits for black.
    std::vector<std::uint8_t> data = {0b10000000, 0b01000000, 0xFF, 0xFF};
    FrameBuilder b;
    ASSERT_TRUE(b.beginFrame(frame(FrameFormat::Gray, 1, 10, 2, 2)));
    feed(b, data, 1);
    ASSERT_TRUE(b.endFrame());
    auto img = b.take(0, 0);
    EXPECT_EQ(img.bitsPerPixel, 1);
    EXPECT_EQ(img.stride, 2u);
    EXPECT_EQ(img.row(0)[0], 0b01111111);
    EXPECT_EQ(img.row(0)[1], 0b10000000);  // the six spare bits stay clear
    EXPECT_EQ(img.row(1)[0], 0);
}

TEST(FrameBuilder, ColourBitsBecomeFullChannels) {
    // One line of 3 pixels at 1 bit a sample: R G B R G B R G B.
    std::vector<std::uint8_t> data = {0b10001100, 0b10000000};
    FrameBuilder b;
    ASSERT_TRUE(b.beginFrame(frame(FrameFormat::Rgb, 1, 3, 2, 1)));
    feed(b, data, 2);
    ASSERT_TRUE(b.endFrame());
    auto img = b.take(0, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(img.row(0), img.row(0) + 9),
              (std::vector<std::uint8_t>{255, 0, 0, 0, 255, 255, 0, 0, 255}));
}

TEST(FrameBuilder, ThreePassFramesFillTheirChannelsInAnyOrder) {
    FrameBuilder b;
    // Pass i fills its band with v = 10 × (i + 1): blue 10, red 20, green 30.
    const FrameFormat order[] = {FrameFormat::Blue, FrameFormat::Red, FrameFormat::Green};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(b.beginFrame(frame(order[i], 8, 2, 2, 2, i == 2)));
        if (i == 0) {
            // The first band's expected bytes count all three passes: 2 bytes × 2 lines × 3 = 12.
            EXPECT_EQ(b.expectedBytes(), 12u);
        }
        const auto v = static_cast<std::uint8_t>(10 * (i + 1));
        // Each band is {v, v, v, v + 1}, so row 1 interleaves to 20, 30, 10, 21, 31, 11.
        feed(b, {v, v, v, static_cast<std::uint8_t>(v + 1)}, 3);
        ASSERT_TRUE(b.endFrame());
        // The page is complete only after the frame marked last has ended.
        EXPECT_EQ(b.complete(), i == 2);
    }
    auto img = b.take(0, 0);
    EXPECT_EQ(img.bitsPerPixel, 24);
    EXPECT_EQ(std::vector<std::uint8_t>(img.row(1), img.row(1) + 6),
              (std::vector<std::uint8_t>{20, 30, 10, 21, 31, 11}));
}

TEST(FrameBuilder, UnknownHeightGrowsWithTheDataAndDropsAPartialLine) {
    FrameBuilder b;
    ASSERT_TRUE(b.beginFrame(frame(FrameFormat::Gray, 8, 4, 4, -1)));
    // With -1 lines the size is unknown in advance, so nothing is expected.
    EXPECT_EQ(b.expectedBytes(), 0u);
    std::vector<std::uint8_t> data(4 * 1000 + 2);
    // Each byte holds its line number cut to a byte, so row 999's bytes are 999 mod 256; the 2
    // extra bytes form a partial line, which is dropped.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i / 4);
    feed(b, data, 333);
    ASSERT_TRUE(b.endFrame());
    auto img = b.take(0, 0);
    EXPECT_EQ(img.height, 1000);
    EXPECT_EQ(img.pixels.size(), 4000u);
    EXPECT_EQ(img.row(999)[3], static_cast<std::uint8_t>(999));
}

TEST(FrameBuilder, ThresholdTurnsGreyIntoBilevel) {
    FrameBuilder b(/*threshold=*/true);
    ASSERT_TRUE(b.beginFrame(frame(FrameFormat::Gray, 8, 9, 9, 1)));
    // Samples of 128 and above become white bits: pixels 2, 3 and 8 give 0b00110000 and
    // 0b10000000. Sample 127 stays 0.
    feed(b, {0, 127, 128, 255, 0, 0, 0, 0, 200}, 9);
    ASSERT_TRUE(b.endFrame());
    auto img = b.take(0, 0);
    EXPECT_EQ(img.bitsPerPixel, 1);
    EXPECT_EQ(img.row(0)[0], 0b00110000);
    EXPECT_EQ(img.row(0)[1], 0b10000000);
}

TEST(FrameBuilder, RefusesWhatCannotMakeAPage) {
    struct Case {
        const char* what;
        std::vector<FrameParameters> frames;
    } cases[] = {
        {"4-bit samples", {frame(FrameFormat::Gray, 4, 10, 5, 1)}},
        {"line shorter than its pixels", {frame(FrameFormat::Rgb, 8, 10, 29, 1)}},
        {"no pixels", {frame(FrameFormat::Gray, 8, 0, 0, 1)}},
        {"grey after a colour band",
         {frame(FrameFormat::Red, 8, 2, 2, 1, false), frame(FrameFormat::Gray, 8, 2, 2, 1)}},
        {"bands of different widths",
         {frame(FrameFormat::Red, 8, 2, 2, 1, false), frame(FrameFormat::Green, 8, 3, 3, 1)}},
        {"too large", {frame(FrameFormat::Rgb, 8, 60000, 180000, 60000)}},
    };
    // Each frame but the last is fed one zero line and ended, so a refusal can come from a later
    // beginFrame as well as the first one.
    for (const auto& c : cases) {
        FrameBuilder b;
        bool ok = true;
        for (std::size_t i = 0; i < c.frames.size() && ok; ++i) {
            ok = b.beginFrame(c.frames[i]);
            if (ok && i + 1 < c.frames.size()) {
                std::vector<std::uint8_t> line(static_cast<std::size_t>(c.frames[i].bytesPerLine));
                b.add(line.data(), line.size());
                ok = b.endFrame();
            }
        }
        EXPECT_FALSE(ok) << c.what;
        EXPECT_FALSE(b.error().empty()) << c.what;
    }
    // A frame ended before any byte arrived is refused with its own message.
    FrameBuilder empty;
    ASSERT_TRUE(empty.beginFrame(frame(FrameFormat::Gray, 8, 4, 4, 10)));
    EXPECT_FALSE(empty.endFrame());
    EXPECT_EQ(empty.error(), "the scanner sent no image data");
}

}  // namespace

// A dropped page hands every row to the observer, as the page built whole
// holds it, and keeps none: only a single pass of known height is dropped.
TEST(FrameBuilder, ADroppedPageHandsOnTheRowsOfThePageBuiltWholeAndKeepsNone) {
    // lineBytes and linesFed are per frame. "a page that ends early" feeds 2 of its 6 announced
    // lines, and both builds see the same bytes.
    struct Case {
        const char* what;
        std::vector<FrameParameters> frames;
        bool threshold;
        std::size_t lineBytes;  // fed per frame per line
        int linesFed;           // per frame
        bool drops;
    } cases[] = {
        {"colour", {frame(FrameFormat::Rgb, 8, 5, 16, 4)}, false, 16, 4, true},
        {"grey", {frame(FrameFormat::Gray, 8, 7, 8, 3)}, false, 8, 3, true},
        {"bilevel", {frame(FrameFormat::Gray, 1, 11, 2, 3)}, false, 2, 3, true},
        {"thresholded grey", {frame(FrameFormat::Gray, 8, 11, 11, 2)}, true, 11, 2, true},
        {"a page that ends early", {frame(FrameFormat::Rgb, 8, 5, 15, 6)}, false, 15, 2, true},
        {"three passes",
         {frame(FrameFormat::Red, 8, 3, 3, 2, false), frame(FrameFormat::Green, 8, 3, 3, 2, false),
          frame(FrameFormat::Blue, 8, 3, 3, 2)},
         false,
         3,
         2,
         false},
        {"unknown height", {frame(FrameFormat::Gray, 8, 4, 4, -1)}, false, 4, 5, false},
    };
    // Builds each case twice from the same bytes: whole, and asking to drop right after beginFrame
    // with an observer set. The two must agree in size, and a granted drop must also leave no
    // stored pixels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<std::uint8_t>> seen;
        auto build = [&](bool drop, bool* dropped) {
            FrameBuilder b(c.threshold);
            std::uint8_t value = 1;
            for (const FrameParameters& f : c.frames) {
                EXPECT_TRUE(b.beginFrame(f));
                if (drop) {
                    *dropped = b.dropPage();
                    b.setRowObserver([&](int y, const std::uint8_t* row) {
                        EXPECT_EQ(y, static_cast<int>(seen.size()));
                        // Rows must arrive in order from 0. Each row is copied at minStride for
                        // the width and depth set by beginFrame, which is the packed row without
                        // padding.
                        seen.emplace_back(
                            row, row + imaging::Raster::minStride(b.width(), b.bitsPerPixel()));
                    });
                }
                std::vector<std::uint8_t> data(c.lineBytes * static_cast<std::size_t>(c.linesFed));
                // value starts at 1 in each build and steps by 37, wrapping mod 256, so the whole
                // and dropped builds get identical bytes.
                for (auto& byte : data) byte = value += 37;
                feed(b, data, 5);
                EXPECT_TRUE(b.endFrame());
            }
            // pageDropped is true only when a drop was both asked for and granted.
            EXPECT_EQ(b.pageDropped(), drop && *dropped);
            return b.take(0, 0);
        };
        bool ignored = false;
        const auto whole = build(false, &ignored);
        bool dropped = false;
        const auto page = build(true, &dropped);
        EXPECT_EQ(dropped, c.drops);
        EXPECT_EQ(page.width, whole.width);
        EXPECT_EQ(page.height, whole.height);
        EXPECT_EQ(page.bitsPerPixel, whole.bitsPerPixel);
        // A refused drop must leave the build unchanged, so the pixels match the whole build.
        if (!c.drops) {
            EXPECT_EQ(page.pixels, whole.pixels);
            continue;
        }
        EXPECT_TRUE(page.pixels.empty());
        // The observer saw exactly one row per row of the whole page.
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(whole.height));
        for (int y = 0; y < whole.height; ++y)
            EXPECT_TRUE(std::equal(seen[static_cast<std::size_t>(y)].begin(),
                                   seen[static_cast<std::size_t>(y)].end(), whole.row(y)))
                << "row " << y;
    }
    // Not once rows are stored.
    FrameBuilder late;
    ASSERT_TRUE(late.beginFrame(frame(FrameFormat::Gray, 8, 4, 4, 3)));
    const std::vector<std::uint8_t> line(4, 9);
    late.add(line.data(), line.size());
    // One stored line already makes the page too late to drop, so dropPage refuses.
    EXPECT_FALSE(late.dropPage());
}
