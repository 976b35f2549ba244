#include "TestImages.h"

#include "Sandbox.h"
#include "imaging/JpegBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

using namespace imaging;
using namespace imagingtest;

// Banding must not change a single decoded pixel: the bands hold whole MCU
// rows, so every block is the one a single pass would code.
TEST(JpegBandsTest, BandedJpegDecodesExactlyLikeASinglePass) {
    for (const bool grey : {false, true}) {
        SCOPED_TRACE(grey ? "grey" : "colour");
        JpegJob job;
        job.width = 333;
        job.height = 1001;  // the last band is not a whole MCU row
        job.grey = grey;
        job.quality = 50;
        const int channels = grey ? 1 : 3;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(job.width) * job.height *
                                         channels);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>((i * 7919 % 251) ^ (i / 997));
        const JpegRows rows = [&](int y, std::uint8_t*) {
            return pixels.data() + static_cast<std::size_t>(y) * job.width * channels;
        };
        std::vector<std::uint8_t> whole, banded;
        std::string message;
        ASSERT_TRUE(compressWhole(job, rows, true, whole, message)) << message;
        // Told from the worker threads after each pass over a band.
        std::mutex mutex;
        std::vector<int> released(static_cast<std::size_t>(job.height), 0);
        ASSERT_TRUE(compressBanded(
            job, rows, 4,
            [&](int first, int last) {
                std::lock_guard lock(mutex);
                for (int y = first; y < last; ++y) ++released[static_cast<std::size_t>(y)];
            },
            banded, message))
            << message;
        // Every row is given back, after each pass that reads it (one or two).
        EXPECT_EQ(
            std::count_if(released.begin(), released.end(), [](int n) { return n < 1 || n > 2; }),
            0);
        writeFile("whole.jpg", whole);
        writeFile("banded.jpg", banded);
        const Decoded a = decodeJpeg(sandboxPath("whole.jpg"));
        const Decoded b = decodeJpeg(sandboxPath("banded.jpg"));
        ASSERT_EQ(b.width, job.width);
        ASSERT_EQ(b.height, job.height);
        EXPECT_EQ(b.channels, channels);
        EXPECT_TRUE(a.samples == b.samples);
        // Within a few percent of the single pass with fitted tables.
        EXPECT_LT(banded.size(), whole.size() * 108 / 100);
        if (haveProgram("identify")) {
            const imagingtest::Run r =
                run("identify -format '%w %h' " + sandboxPath("banded.jpg") + " 2>&1");
            EXPECT_EQ(r.out, "333 1001");
        }
    }
}

// Rows that arrive over time (a page being scanned) give the bytes of the
// whole picture at once, and no row is read before it is announced.
TEST(JpegBandsTest, RowsArrivingOverTimeGiveTheSameBytes) {
    JpegJob job;
    job.width = 301;
    job.height = 1203;
    job.quality = 60;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(job.width) * job.height * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>((i * 7919 % 251) ^ (i / 1201));
    std::atomic<int> announced = job.height;
    std::atomic<bool> early = false;
    const JpegRows rows = [&](int y, std::uint8_t*) {
        if (y >= announced) early = true;
        return pixels.data() + static_cast<std::size_t>(y) * job.width * 3;
    };
    std::vector<std::uint8_t> whole, streamed;
    std::string message;
    ASSERT_TRUE(compressBanded(job, rows, 3, {}, whole, message)) << message;
    announced = 0;
    early = false;
    {
        BandedJpeg jpeg(job, rows, 3);
        for (int y = 0; y < job.height; y += 7) {
            announced = std::min(job.height, y + 7);
            jpeg.rowsAvailable(announced);
        }
        ASSERT_TRUE(jpeg.finish(streamed, message)) << message;
    }
    EXPECT_FALSE(early);
    EXPECT_TRUE(streamed == whole);
    // Abandoned halfway (a cancelled scan): it stops without reading on.
    announced = job.height / 2;
    {
        BandedJpeg jpeg(job, rows, 3);
        jpeg.rowsAvailable(announced);
    }
    EXPECT_FALSE(early);
}

// However tall its bands, the encoder reads rows a piece of about a
// megabyte at a time (a band of the last eighth at most 64 rows), and no
// more pieces at once than it has threads: what it holds does not grow with
// the picture. The bytes stay those of the whole picture at once.
TEST(JpegBandsTest, RowsReadAtOnceStayBoundedWhateverTheBandHeight) {
    struct Case {
        int width, height, threads;
    };
    // Bands of several hundred rows, taller than a piece.
    for (const Case c : {Case{1000, 4100, 1}, Case{2000, 2700, 1}, Case{2500, 3600, 2}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        JpegJob job;
        job.width = c.width;
        job.height = c.height;
        job.quality = 75;
        const std::size_t rowBytes = static_cast<std::size_t>(job.width) * 3;
        std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(job.height));
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>((i * 7919 % 251) ^ (i / 4001));
        const JpegRows rows = [&](int y, std::uint8_t*) {
            return pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        };
        std::vector<std::uint8_t> whole, streamed;
        std::string message;
        ASSERT_TRUE(compressBanded(job, rows, c.threads, {}, whole, message)) << message;
        BandedJpeg jpeg(job, rows, c.threads);
        EXPECT_LE(jpeg.rowsAtOnce() * rowBytes, std::max<std::size_t>(1u << 20, 64 * rowBytes));
        EXPECT_LE(jpeg.stepsAtOnce(), c.threads);
        for (int y = 0; y < job.height; y += 16) jpeg.rowsAvailable(std::min(job.height, y + 16));
        ASSERT_TRUE(jpeg.finish(streamed, message)) << message;
        EXPECT_GT(jpeg.peakRowsInUse(), 0);
        EXPECT_LE(jpeg.peakRowsInUse(), jpeg.stepsAtOnce() * jpeg.rowsAtOnce());
        EXPECT_TRUE(streamed == whole);
    }
}
