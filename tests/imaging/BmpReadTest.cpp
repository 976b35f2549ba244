/*
 * Checks the BMP side of the image code: CImageCodec's type detection, its ReadBmp into a CImage
 * and its file mapping, then the free readBmp into a Raster. Each test builds bytes with makeBmp
 * from a BmpRecipe, sometimes damages them, writes them with writeFile and reads them back.
 * readBytes bundles that path for ReadBmp and keeps the result, the image and the last error
 * together. A result of 0 means the file was read and 1 means it was refused, and a refusal must
 * leave no image behind.
 */
#include "TestImages.h"

#include "Sandbox.h"

#include "imaging/BmpReader.h"
#include "imaging/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace imaging;
using namespace imagingtest;

namespace {

// Starts at -1, which is neither 0 nor 1, so an outcome that never reached ReadBmp matches no
// expected result.
struct ReadOutcome {
    int result = -1;
    std::unique_ptr<CImage> image;
    std::string lastError;
};

ReadOutcome readBytes(const Bytes& bytes, const std::string& name = "in.bmp") {
    const std::string path = writeFile(name, bytes);
    DiskFile file;
    // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
    // returning void and this one returns the outcome.
    EXPECT_TRUE(file.Open(path, DiskFile::modeRead));
    CImageCodec codec(testsupport::sandbox());
    ReadOutcome out;
    out.result = codec.ReadBmp(&file, out.image);
    out.lastError = codec.GetLastError();
    return out;
}

// Bit n of a stream packed from the top bit down: n = 9 reads byte 1 shifted right by 6, the
// second bit from its top.
int bit(const std::uint8_t* p, std::size_t n) {
    return (p[n / 8] >> (7 - n % 8)) & 1;
}

}  // namespace

// The signature decides when there is one, so "BM" in c.jpg is a bitmap. Only without one does the
// name count, with case ignored, so the empty f.jpg is JPEG. PNG bytes and a bare "GI" are refused
// with 1, and type stays 0.
TEST(BmpReadTest, DetectsTypesBySignatureThenByName) {
    struct Case {
        std::string name;
        Bytes bytes;
        int result;
        std::uint16_t type;
    } cases[] = {
        {"a.bin", {'I', 'I', 42, 0}, 0, kFileTypeTiff},
        {"b.bin", {'M', 'M'}, 0, kFileTypeTiff},
        {"c.jpg", {'B', 'M', 0, 0}, 0, kFileTypeBmp},
        {"d.bin", {'G', 'I', 'F', '8', '9', 'a'}, 0, kFileTypeGif},
        {"e.JpG", {0xFF, 0xD8, 0xFF}, 0, kFileTypeJpeg},
        {"f.jpg", {}, 0, kFileTypeJpeg},
        {"g.png", {0x89, 'P', 'N', 'G'}, 1, 0},
        {"h", {'G', 'I'}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiskFile file;
        ASSERT_TRUE(file.Open(writeFile(c.name, c.bytes), DiskFile::modeRead));
        CImageCodec codec(testsupport::sandbox());
        std::uint16_t type = 0;
        EXPECT_EQ(codec.DetectFileType(file, type), c.result);
        EXPECT_EQ(type, c.type);
    }
    // "MM" is taken without reading further: the position is right after it.
    DiskFile file;
    ASSERT_TRUE(file.Open(writeFile("mm.bin", {'M', 'M', 0, 42, 9}), DiskFile::modeRead));
    std::uint16_t type = 0;
    CImageCodec(testsupport::sandbox()).DetectFileType(file, type);
    EXPECT_EQ(file.Seek(0, SEEK_CUR), 2);
}

TEST(BmpReadTest, ReadsEachDepthIntoTheImageLayout) {
    // 24 bits, width 1: rows of 3 bytes in the image, 4 in the file.
    BmpRecipe rgb;
    rgb.width = 1;
    rgb.height = 2;
    rgb.pixel = [](int, int y) { return y == 0 ? 0x102030u : 0xA0B0C0u; };
    ReadOutcome r = readBytes(makeBmp(rgb));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.image->GetSamplesPerPixel(), 3);
    EXPECT_EQ(r.image->GetBitsPerSample(), 8);
    EXPECT_EQ(r.image->GetXResolution(), 23622);
    // File rows are padded to 4 bytes and image rows are packed to 3, so a leaked pad byte would
    // shift the second pixel. Samples run red, green, blue, and the y = 0 pixel comes first.
    const std::uint8_t expectRgb[6] = {0x10, 0x20, 0x30, 0xA0, 0xB0, 0xC0};
    EXPECT_EQ(std::memcmp(r.image->GetPixels(), expectRgb, 6), 0);

    // 1 bit, width 9, height 2: 3 bytes; row 1 begins at bit 1 of byte 1.
    BmpRecipe bilevel;
    bilevel.width = 9;
    bilevel.height = 2;
    bilevel.bitsPerPixel = 1;
    bilevel.palette = {0x000000, 0xFFFFFF};
    // Row 0 reads 101010101 and row 1 reads 010101011 (x = 8 is forced on). That is 18 bits in
    // all, leaving the low 6 bits of byte 2 unused.
    bilevel.pixel = [](int x, int y) {
        return static_cast<std::uint32_t>((x + y) % 2 == 0 || x == 8);
    };
    r = readBytes(makeBmp(bilevel));
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.image->PixelBytes(), 3u);
    const std::uint8_t* px = r.image->GetPixels();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(bit(px, 9 * y + x), int(bilevel.pixel(x, y))) << x << "," << y;
    EXPECT_EQ(px[2] & 0x3F, 0);  // the bits after the last pixel
    const std::uint8_t white[3] = {255, 255, 255};
    // The palette is stored as RGB triplets, so offset 3 is entry 1, the recipe's white.
    EXPECT_EQ(std::memcmp(r.image->GetPalette() + 3, white, 3), 0);

    // 4 bits, even and odd widths: one continuous nibble stream.
    for (int width : {4, 3}) {
        BmpRecipe nibble;
        nibble.width = width;
        nibble.height = 3;
        nibble.bitsPerPixel = 4;
        nibble.palette.assign(16, 0);
        nibble.palette[5] = 0x112233;
        nibble.pixel = [width](int x, int y) {
            return static_cast<std::uint32_t>((y * width + x) % 16);
        };
        r = readBytes(makeBmp(nibble));
        ASSERT_EQ(r.result, 0);
        // Pixel n of the stream holds n mod 16. With width 3, row 1 begins in the low nibble of
        // byte 1, which a per-row padded layout would miss.
        for (int n = 0; n < 3 * width; ++n) {
            const std::uint8_t byte = r.image->GetPixels()[n / 2];
            EXPECT_EQ(n % 2 ? byte & 15 : byte >> 4, n % 16) << "width " << width << " pixel " << n;
        }
        // Entry 5 of the triplets starts at byte 15: red 0x11 there, blue 0x33 at byte 17.
        EXPECT_EQ(r.image->GetPalette()[15], 0x11);
        EXPECT_EQ(r.image->GetPalette()[17], 0x33);
    }

    // 8 bits with 16 declared colours: still 256 entries, the rest whatever
    // follows the table in the file.
    BmpRecipe indexed;
    indexed.width = 2;
    indexed.height = 2;
    indexed.bitsPerPixel = 8;
    indexed.palette.assign(256, 0);
    indexed.declaredColours = 16;
    // Entry 16 lies just past the 16 declared colours, yet it must still reach bytes 48 to 50 of
    // the image palette.
    indexed.palette[16] = 0xABCDEF;
    indexed.pixel = [](int x, int y) { return static_cast<std::uint32_t>(10 * y + x); };
    r = readBytes(makeBmp(indexed));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.image->Depth(), 8);
    const std::uint8_t expectIndex[4] = {0, 1, 10, 11};
    EXPECT_EQ(std::memcmp(r.image->GetPixels(), expectIndex, 4), 0);
    EXPECT_EQ(r.image->GetPalette()[48], 0xAB);
    EXPECT_EQ(r.image->GetPalette()[50], 0xEF);
}

TEST(BmpReadTest, RefusesWhatItCannotRead) {
    BmpRecipe base;
    base.width = 4;
    base.height = 4;
    const Bytes good = makeBmp(base);

    // Damage goes to fixed header offsets: 10 pixel data offset, 14 information header size, 18
    // width, 22 height, 28 bits a pixel, 30 compression, 46 colours used. Only the unsupported
    // depths set kBmpFormatError; every other refusal leaves the last error empty.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::string lastError;
    } cases[] = {
        {"16 bits a pixel", [](Bytes& b) { b[28] = 16; }, kBmpFormatError},
        {"32 bits a pixel", [](Bytes& b) { b[28] = 32; }, kBmpFormatError},
        {"compressed", [](Bytes& b) { b[30] = 1; }, ""},
        {"rows past the end", [](Bytes& b) { put32(b, 22, 5); }, ""},
        {"offset past the end", [](Bytes& b) { put32(b, 10, 0x7FFFFFF0); }, ""},
        {"offset inside the header", [](Bytes& b) { put32(b, 10, 20); }, ""},
        {"width times height overflows",
         [](Bytes& b) {
             put32(b, 18, 0x40000000);
             put32(b, 22, 0x40000000);
         },
         ""},
        {"negative width", [](Bytes& b) { put32(b, 18, 0xFFFFFFFC); }, ""},
        {"zero height", [](Bytes& b) { put32(b, 22, 0); }, ""},
        {"information header past the end", [](Bytes& b) { put32(b, 14, 0x10000); }, ""},
        {"truncated header", [](Bytes& b) { b.resize(40); }, ""},
        {"not a bitmap", [](Bytes& b) { b[0] = 'X'; }, ""},
        {"8-bit colour table past the end",
         [](Bytes& b) {
             // A one-pixel-wide 8-bit file is small, so a table of 200 four-byte colours runs past
             // its end.
             b[28] = 8;
             put32(b, 18, 1);
             put32(b, 46, 200);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = good;
        c.damage(bytes);
        ReadOutcome r = readBytes(bytes);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.image, nullptr);
        EXPECT_EQ(r.lastError, c.lastError);
    }
    EXPECT_EQ(readBytes(Bytes{}).result, 1);  // an empty file cannot be mapped
    std::unique_ptr<CImage> none;
    EXPECT_EQ(CImageCodec(testsupport::sandbox()).ReadBmp(nullptr, none), 1);
}

TEST(BmpReadTest, MapsTheWholeFileReadOnly) {
    const std::string path = writeFile("map.bin", Bytes{1, 2, 3, 4, 5});
    DiskFile file;
    ASSERT_TRUE(file.Open(path, DiskFile::modeRead));
    CImageCodec codec(testsupport::sandbox());
    // The view is moved into UnmapFile, leaving the local pointer empty.
    std::unique_ptr<MappedFile> view = codec.MapFile(file);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->size(), 5u);
    EXPECT_EQ(view->data()[4], 5);
    codec.UnmapFile(std::move(view));
}

TEST(BmpReadTest, RasterReaderGivesTopDownRgbAndWidensNibbles) {
    BmpRecipe recipe;
    recipe.width = 3;
    recipe.height = 2;
    recipe.pixel = [](int x, int y) {
        return static_cast<std::uint32_t>(0x010203 * (1 + x + 3 * y));
    };
    Raster raster;
    ASSERT_TRUE(readBmp(writeFile("r.bmp", makeBmp(recipe)), raster));
    EXPECT_EQ(raster.bitsPerPixel, 24);
    EXPECT_EQ(raster.xDpi, 600);
    // Bytes 3 and 5 of row 1 are the red and blue of 0x050A0F, so samples run red first and row 1
    // is the recipe's y = 1.
    EXPECT_EQ(raster.row(1)[3], 0x05);  // pixel (1, 1) = 5 x 0x010203
    EXPECT_EQ(raster.row(1)[5], 0x0F);

    recipe.bitsPerPixel = 4;
    recipe.palette.assign(16, 0x808080);
    recipe.pixel = [](int x, int y) { return static_cast<std::uint32_t>(x + 3 * y); };
    ASSERT_TRUE(readBmp(writeFile("r4.bmp", makeBmp(recipe)), raster));
    // Four-bit input comes back at one byte a pixel with a 256-entry palette; pixel (2, 1) holds
    // index 2 + 3 = 5.
    EXPECT_EQ(raster.bitsPerPixel, 8);
    EXPECT_EQ(raster.row(1)[2], 5);
    EXPECT_EQ(raster.palette.size(), 256u);

    Raster untouched;
    untouched.width = 77;
    // A three-byte file fails with a message and must not touch the raster, so width stays 77.
    const ReadResult bad = readBmp(writeFile("bad.bmp", Bytes{'B', 'M', 1}), untouched);
    EXPECT_FALSE(bad);
    EXPECT_FALSE(bad.message.empty());
    EXPECT_EQ(untouched.width, 77);
}
