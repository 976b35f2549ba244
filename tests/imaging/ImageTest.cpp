/*
 * Tests CImage: buffer sizes for each depth given as samples and bits, recreation, cloning,
 * archive storage in a fixed field order, runtime class creation, allocation failure texts, and
 * Draw. Draw is checked through RecordingTarget, which keeps the last StretchBitsCall, so each
 * test reads back the header, rectangles and bottom-up padded rows a Draw produced. The allocator
 * set by setImageAllocator is process-wide, so the failure test resets it with nullptr before it
 * ends.
 */
#include "imaging/Archive.h"
#include "imaging/Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace imaging;

namespace {

// Keeps only the most recent call and a count, so a test that draws several images reads each
// result right after its own Draw.
struct RecordingTarget : DrawTarget {
    StretchBitsCall call{};
    std::vector<std::uint8_t> bits;
    int calls = 0;
    void stretchBits(const StretchBitsCall& c) override {
        call = c;
        ++calls;
    }
};

// Bit n of a continuous stream, counted from the high bit of byte 0.
int streamBit(const std::uint8_t* p, int n) {
    // For example, with byte 0 = 0b10101101, n = 3 reads byte 0 shifted right by 4, giving 0; n =
    // 8 reads the high bit of byte 1.
    return (p[n / 8] >> (7 - n % 8)) & 1;
}

}  // namespace

// Pixels are one continuous bit stream with no per-row padding: 1 bit at 3 x 3 is 9 bits, so 2
// bytes; 4 bits at 3 x 3 is 36 bits, so 5 bytes. Palettes hold 3 bytes an entry (2, 16 or 256
// entries). Depths missing from the table, such as 1 x 2 and 1 x 32, still return 1 but get no
// buffers.
TEST(ImageTest, BuffersFollowTheDepthTable) {
    struct Case {
        std::uint16_t samples, bits;
        int width, height;
        std::size_t pixelBytes, paletteBytes;
    } cases[] = {
        {1, 1, 1, 1, 1, 6},    {1, 1, 3, 3, 2, 6},   {1, 4, 3, 3, 5, 48},
        {1, 8, 5, 3, 15, 768}, {1, 16, 5, 3, 30, 0}, {3, 8, 5, 3, 45, 0},
        {3, 16, 5, 3, 90, 0},  {1, 2, 5, 3, 0, 0},   {1, 32, 5, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << "x" << c.bits);
        CImage image;
        EXPECT_EQ(image.Create(c.samples, c.bits, c.width, c.height, 100, 200), 1);
        EXPECT_EQ(image.PixelBytes(), c.pixelBytes);
        EXPECT_EQ(image.PaletteBytes(), c.paletteBytes);
        EXPECT_EQ(image.GetPixels() != nullptr, c.pixelBytes > 0);
        EXPECT_EQ(image.GetPalette() != nullptr, c.paletteBytes > 0);
        EXPECT_EQ(image.GetXResolution(), 100);
        EXPECT_EQ(image.GetYResolution(), 200);
    }
}

// Bounds, offset and tag outlive Create; only the buffers follow the new depth, so the 1 x 8 image
// at 2 x 2 has 4 pixel bytes and now a palette.
TEST(ImageTest, RecreatingKeepsPlacementAndReplacesBuffers) {
    CImage image;
    image.SetBounds(CRect{1, 2, 3, 4});
    image.SetOffset(CPoint{5, 6});
    image.SetTag(7);
    image.Create(3, 8, 10, 10, 0, 0);
    image.Create(1, 8, 2, 2, 0, 0);
    EXPECT_EQ(*image.GetBounds(), (CRect{1, 2, 3, 4}));
    EXPECT_EQ(image.GetOffset(), (CPoint{5, 6}));
    EXPECT_EQ(image.GetTag(), 7);
    EXPECT_EQ(image.PixelBytes(), 4u);
    EXPECT_NE(image.GetPalette(), nullptr);
}

// A clone carries pixels, palette, bounds, offset, tag and resolution; for a depth that has no
// buffers, Clone returns nullptr.
TEST(ImageTest, CloneCopiesEverythingAndRefusesUnknownDepths) {
    CImage image;
    image.Create(1, 8, 3, 2, 11, 12);
    for (int i = 0; i < 6; ++i) image.GetPixels()[i] = static_cast<std::uint8_t>(i * 40);
    for (int i = 0; i < 768; ++i) image.GetPalette()[i] = static_cast<std::uint8_t>(i);
    image.SetBounds(CRect{1, 2, 3, 4});
    image.SetOffset(CPoint{-5, 6});
    image.SetTag(9);
    std::unique_ptr<CImage> copy(image.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(std::memcmp(copy->GetPixels(), image.GetPixels(), 6), 0);
    EXPECT_EQ(std::memcmp(copy->GetPalette(), image.GetPalette(), 768), 0);
    EXPECT_EQ(*copy->GetBounds(), *image.GetBounds());
    EXPECT_EQ(copy->GetOffset(), image.GetOffset());
    EXPECT_EQ(copy->GetTag(), 9);
    EXPECT_EQ(copy->GetXResolution(), 11);

    CImage odd;
    odd.Create(1, 2, 4, 4, 0, 0);
    EXPECT_EQ(odd.Clone(), nullptr);
}

// Little-endian layout: tag (-2 is FE FF FF FF), bounds as four int32, offset as two, samples and
// bits as 16-bit values, then width, height and both resolutions as int32: 4 + 16 + 8 + 4 + 16 =
// 48 bytes.
TEST(ImageTest, SerialisesInTheFixedOrder) {
    CImage image;
    image.SetTag(-2);
    image.SetBounds(CRect{1, 2, 3, 4});
    image.SetOffset(CPoint{5, 6});
    image.Create(1, 1, 3, 3, 7, 8);
    std::vector<std::uint8_t> bytes;
    CArchive store(bytes);
    image.Serialize(store);
    // Depth 1 stores neither palette nor pixels.
    ASSERT_EQ(bytes.size(), 48u);
    const std::vector<std::uint8_t> expected = {
        0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0,
        6,    0,    0,    0,    1, 0, 1, 0, 3, 0, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0};
    EXPECT_EQ(bytes, expected);

    // Stored sizes for 5 x 4: depth 4 adds nothing, 8-bit grey adds a 768-byte palette and 20
    // pixel bytes, 16-bit grey adds 40, 3 x 8 adds 60 and 3 x 16 adds 120.
    struct Case {
        std::uint16_t samples, bits;
        std::size_t size;
    } cases[] = {
        {1, 4, 48}, {1, 8, 48 + 768 + 20}, {1, 16, 48 + 40}, {3, 8, 48 + 60}, {3, 16, 48 + 120}};
    for (const Case& c : cases) {
        CImage source;
        source.Create(c.samples, c.bits, 5, 4, 0, 0);
        for (std::size_t i = 0; i < source.PixelBytes(); ++i)
            source.GetPixels()[i] = static_cast<std::uint8_t>(i * 7);
        if (source.GetPalette()) std::memset(source.GetPalette(), 0x5A, source.PaletteBytes());
        std::vector<std::uint8_t> stored;
        CArchive out(stored);
        source.Serialize(out);
        EXPECT_EQ(stored.size(), c.size) << c.samples << "x" << c.bits;

        // Reading into a fresh CImage must consume the archive exactly, leaving no bytes behind.
        CArchive in(stored.data(), stored.size());
        CImage loaded;
        loaded.Serialize(in);
        EXPECT_EQ(in.remaining(), 0u);
        EXPECT_EQ(loaded.GetWidth(), 5);
        EXPECT_EQ(loaded.Depth(), source.Depth());
        // Depth 4 stores no pixels, so there is nothing to compare.
        if (source.Depth() != 4) {
            EXPECT_EQ(std::memcmp(loaded.GetPixels(), source.GetPixels(), source.PixelBytes()), 0);
        }
    }
}

TEST(ImageTest, DamagedArchivesFailWithoutHugeAllocations) {
    CImage image;
    image.Create(3, 8, 4, 4, 0, 0);
    std::vector<std::uint8_t> bytes;
    CArchive out(bytes);
    image.Serialize(out);
    // Truncated pixel data, then a width that asks for terabytes.
    CArchive shortIn(bytes.data(), bytes.size() - 1);
    CImage loaded;
    EXPECT_THROW(loaded.Serialize(shortIn), ArchiveError);
    // Bytes 32 to 35 are the width field (4 + 16 + 8 + 4 bytes precede it); setting them to
    // 0x7FFFFFFF must throw ArchiveError before any buffer of that size is requested.
    bytes[32] = bytes[33] = bytes[34] = 0xFF;
    bytes[35] = 0x7F;
    CArchive hugeIn(bytes.data(), bytes.size());
    EXPECT_THROW(loaded.Serialize(hugeIn), ArchiveError);
}

TEST(ImageTest, RuntimeClassesCreateTheirObjects) {
    // Classes are looked up by name: CImage derives from CProjectObject, which derives from
    // CObject, and both have schema 1.
    const CRuntimeClass* image = CRuntimeClass::FromName("CImage");
    const CRuntimeClass* object = CRuntimeClass::FromName("CProjectObject");
    ASSERT_TRUE(image && object);
    EXPECT_EQ(image->m_wSchema, 1u);
    EXPECT_EQ(object->m_wSchema, 1u);
    EXPECT_EQ(image->m_pBaseClass, object);
    EXPECT_EQ(object->m_pBaseClass, &CObject::classCObject);
    std::unique_ptr<CObject> created(image->CreateObject());
    ASSERT_TRUE(created);
    EXPECT_EQ(created->GetRuntimeClass(), image);
    EXPECT_TRUE(created->IsKindOf(object));
    // A CImage created through its runtime class starts with depth 0, that is, with no buffers.
    EXPECT_EQ(static_cast<CImage*>(created.get())->Depth(), 0);
    std::unique_ptr<CObject> placed(object->CreateObject());
    EXPECT_FALSE(placed->IsKindOf(image));
}

namespace {
// The allocator returns null only for a request of exactly this size, so one chosen buffer fails
// while the others succeed.
std::size_t failSize = 0;
std::uint8_t* failingAllocator(std::size_t bytes) {
    return bytes == failSize ? nullptr : new (std::nothrow) std::uint8_t[bytes];
}
}  // namespace

TEST(ImageTest, AllocationFailuresCarryTheirTexts) {
    auto message = [](auto&& action) {
        try {
            action();
        } catch (const ImageError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    setImageAllocator(failingAllocator);
    // 8-bit grey at 2 x 2 asks for a 768-byte palette; 3 x 8 at 2 x 2 asks for 12 pixel bytes,
    // which makes the pixel buffer fail instead.
    failSize = 768;
    EXPECT_EQ(message([] { CImage().Create(1, 8, 2, 2, 0, 0); }),
              "Create Pallette: Out of Memory!");
    failSize = 12;
    EXPECT_EQ(message([] { CImage().Create(3, 8, 2, 2, 0, 0); }),
              "Create New Image: Out of Memory!");
    setImageAllocator(nullptr);
    // Sizes that cannot exist fail the same way instead of wrapping around.
    EXPECT_EQ(message([] { CImage().Create(3, 16, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0); }),
              "Create New Image: Out of Memory!");
    // A negative width gets the same text as an oversized one.
    EXPECT_EQ(message([] { CImage().Create(3, 8, -1, 5, 0, 0); }),
              "Create New Image: Out of Memory!");
    // A source rectangle far larger than the image fails when the display rows are built, with its
    // own text.
    RecordingTarget target;
    CImage image;
    image.Create(3, 8, 1, 1, 0, 0);
    EXPECT_EQ(message([&] {
                  image.Draw(target, {}, CRect{0, 0, 0x7FFFFFFF, 0x7FFFFFFF}, kSrcCopy);
              }),
              "Construct Display Data: Out of Memory!");
}

// The destination rectangle {10, 20, 110, 170} becomes x 10, y 20, width 100, height 150. Each row
// of two 3-byte pixels is padded from 6 to 8 bytes, so three rows give 24. The image's resolutions
// pass into the header unchanged as pels per metre.
TEST(ImageTest, DrawHandsBottomUpBgrRowsPaddedToFourBytes) {
    CImage image;
    image.Create(3, 8, 2, 3, 3780, 2835);
    for (int i = 0; i < 18; ++i) image.GetPixels()[i] = static_cast<std::uint8_t>(i + 1);
    RecordingTarget target;
    EXPECT_EQ(image.Draw(target, CRect{10, 20, 110, 170}, CRect{0, 0, 2, 3}, kSrcCopy), 1);
    ASSERT_EQ(target.calls, 1);
    const StretchBitsCall& c = target.call;
    EXPECT_EQ(c.destX, 10);
    EXPECT_EQ(c.destY, 20);
    EXPECT_EQ(c.destWidth, 100);
    EXPECT_EQ(c.destHeight, 150);
    EXPECT_EQ(c.srcWidth, 2);
    EXPECT_EQ(c.srcHeight, 3);
    EXPECT_EQ(c.rop, kSrcCopy);
    EXPECT_EQ(c.header.width(), 2);
    EXPECT_EQ(c.header.height(), 3);
    EXPECT_EQ(c.header.bitCount(), 24);
    EXPECT_EQ(c.header.xPelsPerMeter(), 3780);
    EXPECT_EQ(c.header.yPelsPerMeter(), 2835);
    ASSERT_EQ(image.DisplayBitsSize(), 24u);
    // Last source row first; pixels B, G, R; two fill bytes a row.
    const std::vector<std::uint8_t> expected = {15, 14, 13, 18, 17, 16, 0, 0, 9, 8, 7, 12,
                                                11, 10, 0,  0,  3,  2,  1, 6, 5, 4, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(c.bits, c.bits + 24), expected);
}

// The three rows read 101, 011 and 011. Bottom-up, that gives 0x60, 0x60, 0xA0, each padded to 4
// bytes. Palette entries given as three bytes come out reversed with a zero fourth byte.
TEST(ImageTest, DrawRealignsBitStreamsAndNarrowsWideSamples) {
    // 3 x 3 bilevel: the rows start at bits 0, 3 and 6 of the stream, and the
    // ninth pixel is the high bit of the second byte.
    CImage bilevel;
    bilevel.Create(1, 1, 3, 3, 0, 0);
    bilevel.GetPixels()[0] = 0b1010'1101;
    bilevel.GetPixels()[1] = 0b1000'0000;
    const std::uint8_t colours[6] = {0, 0, 0, 250, 251, 252};
    std::memcpy(bilevel.GetPalette(), colours, 6);
    EXPECT_EQ(streamBit(bilevel.GetPixels(), 3), 0);
    EXPECT_EQ(streamBit(bilevel.GetPixels(), 8), 1);
    RecordingTarget target;
    bilevel.Draw(target, CRect{0, 0, 3, 3}, CRect{0, 0, 3, 3}, kSrcCopy);
    EXPECT_EQ(target.call.header.bitCount(), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(target.call.bits, target.call.bits + 12),
              (std::vector<std::uint8_t>{0x60, 0, 0, 0, 0x60, 0, 0, 0, 0xA0, 0, 0, 0}));
    const std::uint8_t* white = target.call.header.colour(1);
    EXPECT_EQ(std::vector<std::uint8_t>(white, white + 4),
              (std::vector<std::uint8_t>{252, 251, 250, 0}));

    // Depth 4, width 3: a row of the nibble stream starts mid-byte.
    CImage nibbles;
    // The nibbles 1 2 3 | 4 5 6 split into rows, and the last row comes first: 0x45 0x60, then
    // 0x12 0x30.
    nibbles.Create(1, 4, 3, 2, 0, 0);
    const std::uint8_t packed[3] = {0x12, 0x34, 0x56};
    std::memcpy(nibbles.GetPixels(), packed, 3);
    nibbles.Draw(target, CRect{0, 0, 3, 2}, CRect{0, 0, 3, 2}, kSrcCopy);
    EXPECT_EQ(std::vector<std::uint8_t>(target.call.bits, target.call.bits + 8),
              (std::vector<std::uint8_t>{0x45, 0x60, 0, 0, 0x12, 0x30, 0, 0}));

    // Depth 16 keeps the high byte and gets a grey ramp; depth 48 likewise, as B, G, R.
    CImage grey16;
    grey16.Create(1, 16, 2, 1, 0, 0);
    // Samples are little-endian 0x1234 and 0xABCD; only their high bytes 0x12 and 0xAB reach the
    // 8-bit output.
    const std::uint8_t samples[4] = {0x34, 0x12, 0xCD, 0xAB};
    std::memcpy(grey16.GetPixels(), samples, 4);
    grey16.Draw(target, CRect{0, 0, 2, 1}, CRect{0, 0, 2, 1}, kSrcCopy);
    EXPECT_EQ(target.call.header.bitCount(), 8);
    EXPECT_EQ(target.call.bits[0], 0x12);
    EXPECT_EQ(target.call.bits[1], 0xAB);
    EXPECT_EQ(target.call.header.colour(200)[0], 200);
    CImage rgb48;
    rgb48.Create(3, 16, 1, 1, 0, 0);
    // The three 16-bit samples 0x1122, 0x3344 and 0x5566 keep their high bytes, written B, G, R as
    // 0x55, 0x33, 0x11.
    const std::uint8_t wide[6] = {0x22, 0x11, 0x44, 0x33, 0x66, 0x55};
    std::memcpy(rgb48.GetPixels(), wide, 6);
    rgb48.Draw(target, CRect{0, 0, 1, 1}, CRect{0, 0, 1, 1}, kSrcCopy);
    EXPECT_EQ(target.call.header.bitCount(), 24);
    EXPECT_EQ(std::vector<std::uint8_t>(target.call.bits, target.call.bits + 4),
              (std::vector<std::uint8_t>{0x55, 0x33, 0x11, 0}));
}

TEST(ImageTest, DrawOfASourceRectangleCopiesOnlyThatPart) {
    CImage image;
    image.Create(1, 8, 4, 4, 0, 0);
    for (int i = 0; i < 16; ++i) image.GetPixels()[i] = static_cast<std::uint8_t>(i);
    RecordingTarget target;
    // Columns 1..2 of rows 2..3, and a rectangle reaching past the image.
    image.Draw(target, CRect{0, 0, 2, 2}, CRect{1, 2, 3, 4}, kSrcCopy);
    EXPECT_EQ(std::vector<std::uint8_t>(target.call.bits, target.call.bits + 8),
              (std::vector<std::uint8_t>{13, 14, 0, 0, 9, 10, 0, 0}));
    // Only pixel (3, 3) = 15 lies inside the image. The row below the image is filled with zeros
    // and comes first, then 15 0.
    image.Draw(target, CRect{0, 0, 2, 2}, CRect{3, 3, 5, 5}, kSrcCopy);
    EXPECT_EQ(std::vector<std::uint8_t>(target.call.bits, target.call.bits + 8),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 15, 0, 0, 0}));
    // After FreeBuffers a Draw still has a header to fill.
    image.FreeBuffers();
    EXPECT_EQ(image.Draw(target, CRect{0, 0, 1, 1}, CRect{0, 0, 1, 1}, kSrcCopy), 1);
}
