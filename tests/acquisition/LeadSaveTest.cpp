/*
 * Tests how CLead writes its held raster to files and a few of its other image calls. The main
 * test saves a 1, 8 and 24-bit sample in every format code and decodes each file back to compare
 * pixels. EMF and WMF files are parsed record by record by the helpers here, and le32/le16 serve
 * those parsers and the header-byte checks. Each fixture test gets its own sandbox folder named
 * after the test, so a count of the files in it shows whether any temporary was left behind.
 */
#include "Decode.h"
#include "Samples.h"
#include "Sandbox.h"

#include "acquisition/CLead.h"
#include "acquisition/RasterOps.h"
#include "acquisition/writers/Writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace acquisition;
using testsamples::filesIn;
using testsamples::readAll;
using testsamples::sample;

namespace fs = std::filesystem;

namespace {

// Little-endian read with no bounds check, so the caller must make sure that at+3 is inside b. The
// top byte is widened to uint32 before the shift because a promoted int shifted by 24 cannot hold
// a byte of 128 or more.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The bytes are promoted to int, so the sum is narrowed back to 16 bits.
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Decodes the bitmap of an uncompressed device-independent bitmap block.
testdecode::Rgb decodeDib(const std::vector<std::uint8_t>& b, std::size_t info, std::size_t bits) {
    // info is the offset of the 40-byte bitmap info header: width at +4, height at +8 and bit
    // count at +14. bits is where the pixel rows start. A positive height is assumed.
    testdecode::Rgb out;
    out.width = static_cast<int>(le32(b, info + 4));
    out.height = static_cast<int>(le32(b, info + 8));
    const int depth = le16(b, info + 14);
    // Rows are padded to whole 32-bit words. For example, width 37 at 24 bits is 888 bits, so
    // (888+31)/32*4 = 112 bytes. At 1 bit it is (37+31)/32*4 = 8 bytes.
    const std::size_t rowBytes = ((static_cast<std::size_t>(out.width) * depth + 31) / 32) * 4;
    for (int y = 0; y < out.height; ++y) {
        // Rows are stored bottom-up, so output row y comes from stored row height-1-y.
        const std::uint8_t* row = b.data() + bits + rowBytes * (out.height - 1 - y);
        for (int x = 0; x < out.width; ++x) {
            // 24-bit samples are stored blue, green, red and are reordered to RGB here.
            if (depth == 24) {
                out.pixels.insert(out.pixels.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
                continue;
            }
            // Any depth other than 8 is read as 1 bit per pixel, most significant bit first. The
            // value indexes the palette of 4-byte blue-green-red-reserved entries that follows the
            // header.
            const int v = depth == 8 ? row[x] : (row[x >> 3] >> (7 - (x & 7))) & 1;
            const std::uint8_t* quad = b.data() + info + 40 + 4 * v;
            out.pixels.insert(out.pixels.end(), {quad[2], quad[1], quad[0]});
        }
    }
    return out;
}

// Walks the enhanced metafile's records and decodes its one bitmap.
testdecode::Rgb checkEmf(const std::string& path) {
    const auto b = readAll(path);
    // 208 bytes is the 108-byte header record, the 80 fixed bytes of the stretch record and the
    // 20-byte end record.
    EXPECT_GE(b.size(), 108u + 80 + 20);
    // Returning an empty image (width 0) keeps the reads below in bounds and makes the caller's
    // width check fail.
    if (b.size() < 208) return {};
    // Record type 1 is the header. Bytes 48 and 52 hold the file length and the record count, and
    // exactly three records are expected.
    EXPECT_EQ(le32(b, 0), 1u);
    EXPECT_EQ(le32(b, 40), 0x464D4520u);  // " EMF"
    EXPECT_EQ(le32(b, 48), b.size());
    EXPECT_EQ(le32(b, 52), 3u);
    std::vector<std::uint32_t> types;
    std::size_t at = 0, stretch = 0;
    // The loop advances by each record's own size. A zero size stops it, because at would
    // otherwise never move. Landing exactly on the file end proves the sizes add up.
    while (at + 8 <= b.size()) {
        types.push_back(le32(b, at));
        if (types.back() == 81) stretch = at;
        const std::uint32_t size = le32(b, at + 4);
        EXPECT_EQ(size % 4, 0u);
        if (size == 0) break;
        at += size;
    }
    EXPECT_EQ(at, b.size());
    EXPECT_EQ(types, (std::vector<std::uint32_t>{1, 81, 14}));
    // In the stretch record, +48 and +56 hold the offsets of the bitmap info and of the bits,
    // measured from the record start, and +68 holds the raster operation.
    EXPECT_EQ(le32(b, stretch + 68), 0x00CC0020u);  // copy
    return decodeDib(b, stretch + le32(b, stretch + 48), stretch + le32(b, stretch + 56));
}

// Walks the placeable metafile's records and decodes its one bitmap.
testdecode::Rgb checkWmf(const std::string& path) {
    const auto b = readAll(path);
    if (b.size() < 22 + 18 + 6) return {};
    // This is the 22-byte placeable header. Its checksum at byte 20 is the XOR of the ten 16-bit
    // words before it.
    EXPECT_EQ(le32(b, 0), 0x9AC6CDD7u);
    std::uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= le16(b, 2 * i);
    EXPECT_EQ(le16(b, 20), sum);
    // The 18-byte standard header stores the metafile size in 16-bit words at its offset 6. That
    // size covers everything after the placeable header.
    EXPECT_EQ(le32(b, 22 + 6) * 2, b.size() - 22);  // size in words
    std::vector<std::uint16_t> functions;
    // Each record starts with a 32-bit size in words and a 16-bit function number. A zero size
    // stops the walk, and the final zero function is the end record.
    std::size_t at = 22 + 18, stretch = 0;
    while (at + 6 <= b.size()) {
        functions.push_back(le16(b, at + 4));
        if (functions.back() == 0x0F43) stretch = at;
        const std::size_t words = le32(b, at);
        if (words == 0) break;
        at += 2 * words;
    }
    EXPECT_EQ(at, b.size());
    EXPECT_EQ(functions, (std::vector<std::uint16_t>{0x020B, 0x020C, 0x0107, 0x0F43, 0}));
    // The stretch record has a 6-byte record header and 22 bytes of parameters before its bitmap
    // info header.
    const std::size_t info = stretch + 6 + 22;
    const int depth = le16(b, info + 14);
    // The pixel bits follow the 40-byte header and a palette of 2^depth entries, for example 8
    // bytes at 1 bit or 1024 at 8 bits. 24-bit images have no palette.
    return decodeDib(b, info, info + 40 + 4 * (depth == 24 ? 0 : 1 << depth));
}

class LeadSave : public ::testing::Test {
  protected:
    // Each test writes into its own empty folder, so file counts taken later see only that test's
    // output.
    void SetUp() override {
        dir_ = testsupport::sandbox() + "/save-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
    }
    std::string dir_;
};

// The compression factor 2 maps to JPEG quality 100, as the quality test below shows. The depth
// passed is the held one, so no conversion is involved here.
TEST_F(LeadSave, EveryFormatCodeWritesTheHeldPixelsForEveryDepth) {
    struct Format {
        std::int16_t code;
        const char* ext;
    } formats[] = {{format::kPcx, "pcx"}, {format::kTiff, "tif"}, {format::kTga, "tga"},
                   {format::kBmp, "bmp"}, {format::kJpeg, "jpg"}, {format::kWmf, "wmf"},
                   {format::kPng, "png"}, {format::kEmf, "emf"}};
    for (int bits : {1, 8, 24}) {
        CLead lead;
        lead.setImage(sample(bits));
        for (const auto& f : formats) {
            SCOPED_TRACE(std::string(f.ext) + " at " + std::to_string(bits) + " bits");
            const std::string path = dir_ + "/out" + std::to_string(bits) + "." + f.ext;
            ASSERT_EQ(lead.save(path, f.code, lead.bitsPerPixel(), 2), kLeadOk) << lead.lastError();
            testdecode::Rgb got;
            switch (f.code) {
                case format::kTiff:
                    got = testdecode::tiff(path);
                    break;
                case format::kJpeg:
                    got = testdecode::jpeg(path);
                    break;
                case format::kPng:
                    got = testdecode::png(path);
                    break;
                case format::kEmf:
                    got = checkEmf(path);
                    break;
                case format::kWmf: {
                    // libwmf renders it at the page's size (150 dpi); its
                    // resampling blurs, so the pixels are checked in the records.
                    const auto rendered = testdecode::magick(path, "-density 150x150");
                    // The sample is 37 x 23 pixels at 150 dpi (see the draw test), so a rendering
                    // at 150 dpi must come back at exactly the pixel size.
                    EXPECT_EQ(rendered.width, 37) << rendered.why;
                    EXPECT_EQ(rendered.height, 23);
                    got = checkWmf(path);
                    break;
                }
                default:
                    got = testdecode::magick(path);
                    break;
            }
            ASSERT_GT(got.width, 0) << got.why;
            const auto want = testdecode::expected(lead.image());
            // Every other format must return every pixel unchanged.
            if (f.code == format::kJpeg) {
                // Lossy: the average error stays small even at colour edges.
                EXPECT_LE(testdecode::meanDifference(got, want), 8.0);
            } else {
                EXPECT_EQ(testdecode::maxDifference(got, want), 0)
                    << "size " << got.width << "x" << got.height;
            }
        }
    }
    // Nothing but the outputs: no temporary names left over.
    EXPECT_EQ(filesIn(dir_).size(), 3u * std::size(formats));
}

TEST_F(LeadSave, BitsArgumentConvertsTheWrittenImage) {
    CLead bilevel;
    bilevel.setImage(sample(1));
    // Tga of a bilevel scan goes out as 8-bit grey; Png and Bmp keep 1 bit.
    ASSERT_EQ(bilevel.save(dir_ + "/a.tga", format::kTga, 8, -2), kLeadOk);
    auto tga = readAll(dir_ + "/a.tga");
    EXPECT_EQ(tga[2], 3);   // grey
    EXPECT_EQ(tga[16], 8);  // bits per pixel
    ASSERT_EQ(bilevel.save(dir_ + "/a.png", format::kPng, 1, 2), kLeadOk);
    EXPECT_EQ(readAll(dir_ + "/a.png")[24], 1);  // IHDR bit depth
    ASSERT_EQ(bilevel.save(dir_ + "/a.bmp", format::kBmp, 1, -2), kLeadOk);
    EXPECT_EQ(le16(readAll(dir_ + "/a.bmp"), 28), 1);
    EXPECT_EQ(testdecode::maxDifference(testdecode::png(dir_ + "/a.png"),
                                        testdecode::expected(bilevel.image())),
              0);

    // A colour image asked for at 8 and 1 bits is written grey and bilevel;
    // the held image stays as it was.
    CLead colour;
    colour.setImage(sample(24));
    ASSERT_EQ(colour.save(dir_ + "/g.png", format::kPng, 8, 2), kLeadOk);
    ASSERT_EQ(colour.save(dir_ + "/b.png", format::kPng, 1, 2), kLeadOk);
    EXPECT_EQ(colour.bitsPerPixel(), 24);
    // The expected pictures come from convertDepth, so the file must match what that conversion
    // gives, first to grey and then from grey to 1 bit.
    const auto grey = convertDepth(colour.image(), 8);
    EXPECT_EQ(
        testdecode::maxDifference(testdecode::png(dir_ + "/g.png"), testdecode::expected(grey)), 0);
    EXPECT_EQ(readAll(dir_ + "/b.png")[24], 1);
    EXPECT_EQ(testdecode::maxDifference(testdecode::png(dir_ + "/b.png"),
                                        testdecode::expected(convertDepth(grey, 1))),
              0);
}

TEST_F(LeadSave, JpegQualityFollowsTheCompressionFactor) {
    // The fixed points of the mapping are that factor 2 gives the best quality, 255 the worst and
    // a negative factor 75.
    EXPECT_EQ(CLead::jpegQuality(2), 100);
    EXPECT_EQ(CLead::jpegQuality(255), 1);
    EXPECT_EQ(CLead::jpegQuality(8), 98);
    EXPECT_EQ(CLead::jpegQuality(-2), 75);
    CLead lead;
    lead.setImage(sample(24, 200, 150));
    ASSERT_EQ(lead.save(dir_ + "/best.jpg", format::kJpeg, 24, 2), kLeadOk);
    ASSERT_EQ(lead.save(dir_ + "/small.jpg", format::kJpeg, 24, 200), kLeadOk);
    // Factor 200 must at least halve the file size compared with factor 2 on a 200 x 150 page.
    EXPECT_GT(fs::file_size(dir_ + "/best.jpg"), 2 * fs::file_size(dir_ + "/small.jpg"));
}

TEST_F(LeadSave, FailuresLeaveNoFileAndSayWhy) {
    CLead empty;
    EXPECT_EQ(empty.save(dir_ + "/x.bmp", format::kBmp, 8, -2), kLeadNoImage);
    CLead lead;
    lead.setImage(sample(8));
    // A depth of 16 and an unknown format code 99 are both rejected as bad arguments.
    EXPECT_EQ(lead.save(dir_ + "/x.bmp", format::kBmp, 16, -2), kLeadBadArgument);
    EXPECT_EQ(lead.save(dir_ + "/x.xyz", 99, 8, -2), kLeadBadArgument);
    EXPECT_FALSE(lead.lastError().empty());
    // A missing directory makes every format code fail with a message, and the final check shows
    // that no attempt left a file in the folder.
    for (std::int16_t code : {format::kPcx, format::kTga, format::kWmf, format::kEmf, format::kBmp,
                              format::kPng, format::kTiff, format::kJpeg}) {
        EXPECT_EQ(lead.save(dir_ + "/missing/x.out", code, 8, -2), kLeadWriteFailed) << code;
        EXPECT_FALSE(lead.lastError().empty()) << code;
    }
    EXPECT_TRUE(filesIn(dir_).empty());
}

TEST_F(LeadSave, OwnWritersStopAtAFailingWriteAndDiscardTheFile) {
    const auto image = sample(24, 300, 200);
    // Limits of 0, 17 and 5000 bytes all fall well inside the 180000 pixel bytes of a 300 x 200
    // colour image, so each write must stop at the failure.
    bool (*writers[])(const imaging::Raster&, FileSink&) = {writePcx, writeTga, writeWmf, writeEmf};
    for (auto writer : writers) {
        for (std::size_t limit : {0, 17, 5000}) {
            {
                // The sink lives in an inner block so that it is destroyed before the directory is
                // checked. Neither the open file nor a partial one may remain.
                FileSink sink(dir_ + "/f.out");
                ASSERT_TRUE(sink.open());
                sink.failAfter(limit);
                EXPECT_FALSE(writer(image, sink));
                EXPECT_FALSE(sink.commit());
                EXPECT_FALSE(sink.error().empty());
            }
            EXPECT_TRUE(filesIn(dir_).empty());
        }
    }
}

TEST(LeadImage, IntensityChangesPixelsOrPalette) {
    CLead grey;
    grey.setImage(sample(8));
    const auto before = grey.image().pixels;
    int repaints = 0;
    grey.setRepaintHandler([&] { ++repaints; });
    grey.setAutoRepaint(false);
    // With auto-repaint off, the handler runs only on refresh(). An intensity of +500 raises each
    // 8-bit value by 128, clamped at 255.
    ASSERT_EQ(grey.changeIntensity(500), kLeadOk);
    EXPECT_EQ(repaints, 0);
    grey.refresh();
    EXPECT_EQ(repaints, 1);
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(grey.image().pixels[i], std::min(255, before[i] + 128));
    // An intensity of -1000 takes every value to 0.
    grey.changeIntensity(-1000);
    EXPECT_EQ(*std::max_element(grey.image().pixels.begin(), grey.image().pixels.end()), 0);

    // A bilevel image keeps its bits; white gets darker through the palette.
    CLead bilevel;
    bilevel.setImage(sample(1));
    // A 1-bit image keeps its pixel bits and changes its palette instead. At -200, white goes from
    // 255 to 204, which is 51 less or a fifth of 255, and black stays at 0.
    ASSERT_EQ(bilevel.changeIntensity(-200), kLeadOk);
    EXPECT_EQ(bilevel.image().pixels, sample(1).pixels);
    EXPECT_EQ(paletteColour(bilevel.image(), 1)[0], 204);
    EXPECT_EQ(paletteColour(bilevel.image(), 0)[0], 0);

    CLead none;
    EXPECT_EQ(none.changeIntensity(100), kLeadNoImage);
}

TEST(LeadImage, DrawHandsTheImageAndRectangleToTheTarget) {
    struct Target : DrawTarget {
        const imaging::Raster* image = nullptr;
        double rect[4] = {};
        void drawRaster(const imaging::Raster& i, double l, double t, double w, double h) override {
            image = &i;
            rect[0] = l, rect[1] = t, rect[2] = w, rect[3] = h;
        }
    } target;
    CLead lead;
    // Without an image nothing is drawn and the target keeps its null pointer.
    EXPECT_EQ(lead.draw(target, 0, 0, 10, 10), kLeadNoImage);
    EXPECT_EQ(target.image, nullptr);
    lead.setImage(sample(24));
    // The target receives the held raster itself, not a copy, and the rectangle unchanged. 700.5
    // is exact as a float.
    EXPECT_EQ(lead.draw(target, 5, 6, 700.5f, 800), kLeadOk);
    EXPECT_EQ(target.image, &lead.image());
    EXPECT_DOUBLE_EQ(target.rect[2], 700.5);
    EXPECT_EQ(lead.width(), 37.f);
    EXPECT_EQ(lead.height(), 23.f);
    EXPECT_EQ(lead.xResolution(), 150);
}

}  // namespace
