/*
 * Tests the codec's TIFF and PDF writers by reading their output back byte by byte and, where the
 * tools are installed, through libtiff, qpdf and poppler's pdftoppm, pdfinfo and pdfimages. The
 * TIFF test checks a fixed little-endian layout: one 16-entry directory, its out-of-line values, a
 * name string, and the single strip at offset 256. PDFs are built as the File profile builds them,
 * either in two WritePdf calls on one codec where the second appends to the same file, or in one
 * go through WritePdfFile. Each PDF is then checked for its fixed object numbering, for a
 * cross-reference table whose offsets land on the objects, and for page sizes derived from the
 * requested resolution.
 */
#include "TestImages.h"

#include "Sandbox.h"
#include "imaging/Convert.h"
#include "imaging/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

using namespace imaging;
using namespace imagingtest;

namespace {

// Reads a little-endian unsigned value of size bytes at offset at, folding from the last byte
// down, so bytes 0x10 0x00 give 16. There is no bounds check, so at + size must lie inside b.
std::uint32_t le(const Bytes& b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

// Directory entry k (1-based) of our fixed TIFF layout.
struct Entry {
    std::uint32_t tag, type, count, value;
};
// The header takes 8 bytes and the entry count 2, so entry 1 starts at 10. Each entry is 12 bytes:
// tag and type are 2-byte values, count and value-or-offset 4-byte ones. Entry 16 therefore starts
// at 190, and the next-directory offset follows at 202.
Entry entry(const Bytes& b, int k) {
    const std::size_t at = 10 + 12 * (k - 1);
    return {le(b, at, 2), le(b, at + 2, 2), le(b, at + 4, 4), le(b, at + 8, 4)};
}

// Writes image through WriteTiff into a sandbox file opened read-write and created if needed.
// WriteTiff must return 0, and the function returns the file's bytes.
Bytes writeTiffOf(CImage& image, const std::string& name) {
    const std::string path = sandboxPath(name);
    DiskFile file;
    EXPECT_TRUE(file.Open(path, DiskFile::modeReadWrite | DiskFile::modeCreate));
    EXPECT_EQ(CImageCodec(testsupport::sandbox()).WriteTiff(image, file), 0);
    file.Close();
    return readFile(path);
}

// The two calls the File profile makes, on one codec object.
Bytes writePdfInTwoCalls(CImage& image, const std::string& name, PageResolution dpi = {}) {
    // A default PageResolution carries zero dpi, which the tests below show as one point per image
    // pixel on the page.
    const std::string path = sandboxPath(name);
    CImageCodec codec(testsupport::sandbox());
    codec.SetPageResolution(dpi.xDpi, dpi.yDpi);
    // Start is set and finish cleared, so the first call begins the document; the second call, on
    // the same codec, finishes it.
    codec.SetStartDocument(1);
    codec.SetFinishDocument(0);
    {
        // Each DiskFile lives in its own block, so the first is out of scope before the second is
        // opened.
        DiskFile file;
        EXPECT_TRUE(file.Open(path, DiskFile::modeWrite | DiskFile::modeCreate));
        EXPECT_EQ(codec.WritePdf(image, file), 1);
    }
    codec.SetFinishDocument(1);
    {
        DiskFile file;
        // There is no create flag here: the file from the first call is reopened, and SeekToEnd
        // makes the second call append instead of overwrite.
        EXPECT_TRUE(file.Open(path, DiskFile::modeWrite));
        file.SeekToEnd();
        EXPECT_EQ(codec.WritePdf(image, file), 1);
    }
    return readFile(path);
}

// Keeps every byte, including zeros, so find and substr work on binary PDF and TIFF data.
std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Checks every cross-reference entry against where its object really starts.
void expectConsistentXref(const std::string& pdf, int entries) {
    // rfind takes the last table. Its header must be xref, CR, then 0 N and CR, where N counts
    // entries including the free entry 0. So N = 11 means objects 1 to 10.
    const std::size_t xref = pdf.rfind("xref\r0 ");
    ASSERT_NE(xref, std::string::npos);
    EXPECT_EQ(pdf.substr(xref, 7 + std::to_string(entries).size() + 1),
              "xref\r0 " + std::to_string(entries) + "\r");
    // xref + 5 is just past the xref line, so this finds the CR that ends the 0 N line, and at
    // becomes the first entry.
    std::size_t at = pdf.find('\r', xref + 5) + 1;
    EXPECT_EQ(pdf.substr(at, 20), "0000000000 65535 f \r");
    // Each entry is exactly 20 bytes (ten offset digits, then 00000 n and CR with spaces), so
    // entry k sits at at + 20k. Its offset must land on the text k 0 obj, whose length is the
    // digit count of k plus 6.
    for (int object = 1; object < entries; ++object) {
        const std::string line = pdf.substr(at + 20 * object, 20);
        ASSERT_TRUE(std::regex_match(line, std::regex("[0-9]{10} 00000 n \r"))) << line;
        const std::size_t offset = std::stoul(line.substr(0, 10));
        EXPECT_EQ(pdf.compare(offset, std::to_string(object).size() + 6,
                              std::to_string(object) + " 0 obj"),
                  0)
            << "object " << object << " at " << offset;
    }
    // startxref must give the byte offset of the table found above, and the file must end with CR,
    // %%EOF, CR, seven bytes in all.
    const std::size_t start = pdf.find("startxref\r");
    EXPECT_EQ(std::stoul(pdf.substr(start + 10)), xref);
    EXPECT_EQ(pdf.substr(pdf.size() - 7), "\r%%EOF\r");
}

// Palette entry 0 is black and entry 1 white, so a 0 bit is ink and a 1 bit is paper.
void setBilevelPalette(CImage& image) {
    const std::uint8_t bw[6] = {0, 0, 0, 255, 255, 255};
    std::memcpy(image.GetPalette(), bw, 6);
}

}  // namespace

TEST(TiffWriterTest, WritesTheFixedLayoutForColourAndGrey) {
    // Each case lists samples per pixel, file size, the BitsPerSample entry's count and value,
    // photometric and strip bytes. Colour is 256 + 2·2·3 = 268 bytes, with three 8s stored out of
    // line at 206 and photometric 2 (RGB). Grey is 256 + 4 = 260 bytes, with 8 held in the entry
    // itself and photometric 1.
    struct Case {
        std::uint16_t samples;
        std::size_t size;
        std::uint32_t bitsCount, bitsValue, photometric, stripBytes;
    } cases[] = {{3, 268, 3, 206, 2, 12}, {1, 260, 1, 8, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        CImage image;
        // The 1234 resolution passed here is not what the file carries; the checks below expect
        // 300 in both directions.
        image.Create(c.samples, 8, 2, 2, 1234, 1234);
        // Fills the buffer with distinct bytes 5, 45, 85 and so on, wrapping modulo 256, so a
        // misplaced byte shows in the strip comparison.
        for (std::size_t i = 0; i < image.PixelBytes(); ++i)
            image.GetPixels()[i] = static_cast<std::uint8_t>(40 * i + 5);
        const Bytes b = writeTiffOf(image, "t.tif");
        ASSERT_EQ(b.size(), c.size);
        EXPECT_EQ(text(Bytes(b.begin(), b.begin() + 4)), std::string("II*\0", 4));
        // The first directory sits at offset 8, right after the header, and holds 16 entries.
        EXPECT_EQ(le(b, 4, 4), 8u);
        EXPECT_EQ(le(b, 8, 2), 16u);
        // Tags are in ascending order. Entry 4 is BitsPerSample (258), 6 is
        // PhotometricInterpretation, 7 StripOffsets, 10 StripByteCounts, and 11 and 12 are the two
        // resolutions.
        const std::uint32_t tags[16] = {254, 256, 257, 258, 259, 262, 273, 277,
                                        278, 279, 282, 283, 284, 296, 315, 317};
        for (int k = 1; k <= 16; ++k) EXPECT_EQ(entry(b, k).tag, tags[k - 1]);
        EXPECT_EQ(entry(b, 4).count, c.bitsCount);
        EXPECT_EQ(entry(b, 4).value, c.bitsValue);
        EXPECT_EQ(entry(b, 6).value, c.photometric);
        EXPECT_EQ(entry(b, 10).value, c.stripBytes);
        EXPECT_EQ(entry(b, 7).value, 256u);
        EXPECT_EQ(entry(b, 15).count, 28u);
        // After 16 entries (10 + 16·12 = 202) the next-directory offset is 0, so the file holds
        // one picture. Out-of-line data starts at 206 in both cases, even though the grey file
        // keeps its bits per sample inline.
        EXPECT_EQ(le(b, 202, 4), 0u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(le(b, 206 + 2 * i, 2), 8u);
        // X resolution is the rational 300/1 at 212; Y's numerator, 300, follows at 220.
        EXPECT_EQ(le(b, 212, 4), 300u);
        EXPECT_EQ(le(b, 216, 4), 1u);
        EXPECT_EQ(le(b, 220, 4), 300u);
        // The string is 27 characters plus its terminating zero (entry 15's count of 28), running
        // from 228 up to 256, where the strip begins.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 228)),
                  "Quillon Write TIF FILE 1.00");
        // The strip is the pixel buffer unchanged: interleaved samples, rows top-down.
        EXPECT_EQ(std::memcmp(b.data() + 256, image.GetPixels(), c.stripBytes), 0);

        // libtiff reads the same pixels back.
        const Decoded d = decodeTiff(sandboxPath("t.tif"));
        ASSERT_TRUE(d.ok());
        EXPECT_EQ(
            compareRgb(d,
                       [&](int x, int y) {
                           // In the 2-wide buffer, pixel (x, y) starts at (2y + x)·samples. Grey
                           // is spread to all three channels with 0x010101 to match compareRgb's
                           // RGB form.
                           const std::uint8_t* p = image.GetPixels() + (2 * y + x) * c.samples;
                           return c.samples == 1 ? p[0] * 0x010101u
                                                 : std::uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
                       })
                .maximum,
            0);
    }
}

TEST(PdfWriterTest, BilevelDocumentHasTheFixedLayout) {
    CImage image;
    // The page has no resolution, so it is 1700 x 2200 points and every number below is fixed.
    image.Create(1, 1, 1700, 2200, 0, 0);
    setBilevelPalette(image);
    // Each byte is 0xF0, and with 1700 pixels (212.5 bytes) per row, the buffer's rows do not fall
    // on byte boundaries.
    std::memset(image.GetPixels(), 0xF0, image.PixelBytes());
    const std::string pdf = text(writePdfInTwoCalls(image, "big.pdf"));
    EXPECT_EQ(pdf.substr(0, 10), "%PDF-1.2 \r");
    EXPECT_EQ(pdf.substr(10, 8), "1 0 obj\r");
    EXPECT_NE(pdf.find("1 0 obj\r[ /PDF /ImageB  ]\rendobj\r"), std::string::npos);
    // Object 7 is the page's content stream, which draws image im1 scaled to the full page; its
    // length lives in object 8.
    EXPECT_NE(pdf.find("7 0 obj\r<<\r/Length 8 0 R\r>>\rstream\r\nq \r1700 0 0 2200 0 0 cm \r/im1 "
                       "Do\rendstream\rendobj\r"),
              std::string::npos);
    // 32 counts from q through Do but not the CR before endstream: q, space, CR (3), 1700 (4), the
    // 5 characters between the sizes, 2200 (4), then 16 more.
    EXPECT_NE(pdf.find("8 0 obj\r32\rendobj\r"), std::string::npos);
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 1700 2200 ]"), std::string::npos);
    EXPECT_NE(pdf.find("6 0 obj\r<<\r/Kids [9 0 R ]\r/Count 1\r/Type /Pages\r"), std::string::npos);
    // Each of the 2200 rows is padded to 213 bytes (1700 bits rounded up), so the image stream is
    // 2200·213 = 468600 bytes.
    EXPECT_NE(pdf.find("/Width 1700\r/Height 2200\r/BitsPerComponent 1\r/ColorSpace "
                       "/DeviceGray\r/Length 468600\r>>\rstream\r\n"),
              std::string::npos);
    // /Size 11 covers the free entry plus objects 1 to 10.
    EXPECT_NE(pdf.find("trailer\r<<\r/Size 11\r/Root 2 0 R\r/Info 5 0 R\r>>\rstartxref\r"),
              std::string::npos);
    expectConsistentXref(pdf, 11);
    // Object 6 is written after object 10, so its entry is the largest.
    const std::size_t obj6 = pdf.find("6 0 obj");
    // The cross-reference check above still passes with this file order, because entries are
    // indexed by object number, not by position.
    EXPECT_GT(obj6, pdf.find("10 0 obj"));
}

TEST(PdfWriterTest, BilevelRowsStartOnByteBoundaries) {
    // Width 9: each row 2 bytes, the second carrying one pixel in its top bit.
    CImage narrow;
    narrow.Create(1, 1, 9, 3, 0, 0);
    setBilevelPalette(narrow);
    // Rows 1 0000 0001 / 0 1111 1110 / 1 0101 0101 as one 27-bit stream.
    const std::uint8_t stream[4] = {0b1000'0000, 0b1011'1111, 0b1010'1010, 0b1010'0000};
    // The buffer holds the rows back to back without padding; only the first 27 bits of the 4
    // bytes are pixels.
    std::memcpy(narrow.GetPixels(), stream, 4);
    std::string pdf = text(writePdfInTwoCalls(narrow, "narrow.pdf"));
    std::size_t data = pdf.find("/Length 6\r>>\rstream\r\n");
    ASSERT_NE(data, std::string::npos);
    // 21 is the length of the matched marker from /Length 6 through stream, CR and LF, so data now
    // points at the first image byte.
    data += 21;
    // Each row restarts on a byte, with zero pad bits: row 1 gives 0x80 0x80, row 2 gives 0x7F
    // 0x00 and row 3 gives 0xAA 0x80.
    EXPECT_EQ(Bytes(pdf.begin() + data, pdf.begin() + data + 6),
              (Bytes{0x80, 0x80, 0x7F, 0x00, 0xAA, 0x80}));
    // After exactly 6 data bytes come CR, endstream and the end of the object.
    EXPECT_EQ(pdf.substr(data + 6, 18), "\rendstream\rendobj\r");

    // Width 16: the pixel buffer as it is.
    CImage wide;
    wide.Create(1, 1, 16, 2, 0, 0);
    setBilevelPalette(wide);
    const std::uint8_t rows[4] = {0x12, 0x34, 0x56, 0x78};
    std::memcpy(wide.GetPixels(), rows, 4);
    pdf = text(writePdfInTwoCalls(wide, "wide.pdf"));
    // Each row fills 2 whole bytes, so nothing is shifted and the stream equals the buffer.
    data = pdf.find("/Length 4\r>>\rstream\r\n") + 21;
    EXPECT_EQ(Bytes(pdf.begin() + data, pdf.begin() + data + 4), Bytes(rows, rows + 4));
}

TEST(PdfWriterTest, OtherDepthsWriteNothing) {
    // The writer has no form for 4 or 16 bits per sample. Both calls still return 1, as the helper
    // expects, but the file stays empty.
    for (std::uint16_t bits : {4, 16}) {
        CImage image;
        image.Create(1, bits, 4, 4, 0, 0);
        EXPECT_TRUE(writePdfInTwoCalls(image, "none.pdf").empty()) << bits;
    }
}

TEST(PdfWriterTest, ColourFormWithoutItsJpegMakesADocumentWithoutPages) {
    CImage image;
    // A 5 x 7 colour image takes its page from a JPEG intermediate. None is prepared here, so the
    // document keeps its catalogue and an empty page tree.
    image.Create(3, 8, 5, 7, 0, 0);
    const std::string pdf = text(writePdfInTwoCalls(image, "empty.pdf"));
    EXPECT_NE(pdf.find("1 0 obj\r[ /PDF /ImageC  ]\rendobj\r"), std::string::npos);
    EXPECT_NE(
        pdf.find(
            "6 0 obj\r<<\r/Kids []\r/Count 0\r/Type /Pages\r/MediaBox [ 0 0 5 7 ]\r>>\rendobj\r"),
        std::string::npos);
    // There is no content stream and no page, only objects 1 to 6, hence 7 cross-reference
    // entries.
    EXPECT_EQ(pdf.find("7 0 obj"), std::string::npos);
    expectConsistentXref(pdf, 7);
}

namespace {

// A 4724-free small scene: smooth colours with a dark square.
std::uint32_t scene(int x, int y) {
    // Draws a 0x202020 square over x 21 to 49 and y 11 to 39. Elsewhere red is x·3, green y·3 and
    // blue (x + y) mod 256, so (10, 5) gives 0x1E0F0F.
    if (x > 20 && x < 50 && y > 10 && y < 40) return 0x202020;
    return static_cast<std::uint32_t>((x * 3) << 16 | (y * 3) << 8 | ((x + y) & 0xFF));
}

// Renders at four times the page size and samples the middle of each
// image pixel, so the renderer's placement rounding does not matter.
Decoded render(const std::string& pdf, bool grey) {
    // pdftoppm with -singlefile appends .pgm or .ppm to this base name.
    const std::string out = sandboxPath("render");
    // 288 dpi is four times 72, so on a page of one point per pixel each image pixel renders as a
    // 4 x 4 block. stderr is merged in so a failure shows pdftoppm's message.
    const imagingtest::Run r =
        run("pdftoppm -r 288 -singlefile " + std::string(grey ? "-gray " : "") + "'" + pdf + "' '" +
            out + "' 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    const Decoded big = decodePnm(readFile(out + (grey ? ".pgm" : ".ppm")));
    Decoded d;
    // Pixel (x, y) is read at (4x + 2, 4y + 2), inside its block and away from its edges. A
    // 67-pixel width renders as 268 and divides back to 67.
    d.width = big.width / 4;
    d.height = big.height / 4;
    d.channels = big.channels;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            for (int c = 0; c < d.channels; ++c)
                d.samples.push_back(
                    big.samples[(static_cast<std::size_t>(4 * y + 2) * big.width + 4 * x + 2) *
                                    big.channels +
                                c]);
    return d;
}

void expectQpdfAccepts(const std::string& pdf) {
    // Requires both a zero exit status and no WARNING anywhere in the merged output.
    const imagingtest::Run r = run("qpdf --check '" + pdf + "' 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
}

}  // namespace

TEST(PdfWriterTest, OutsideToolsReadAndRenderAllThreeForms) {
    if (!haveProgram("qpdf") || !haveProgram("pdftoppm"))
        GTEST_SKIP() << "qpdf and pdftoppm are needed";
    // 67 is not a multiple of 8, so bilevel rows straddle bytes and the row padding is exercised
    // through a real renderer.
    const int w = 67, h = 45;

    // Bilevel: rendered exactly.
    CImage bilevel;
    bilevel.Create(1, 1, w, h, 0, 0);
    setBilevelPalette(bilevel);
    std::memset(bilevel.GetPixels(), 0, bilevel.PixelBytes());
    // Ink forms bands 3 pixels wide that alternate every 5 rows, plus the diagonal x = y.
    auto ink = [](int x, int y) { return (x / 3 + y / 5) % 2 == 0 || x == y; };
    // The buffer starts all ink. Each paper pixel sets bit y·w + x of the packed stream, most
    // significant bit first.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!ink(x, y))
                bilevel.GetPixels()[(y * w + x) / 8] |=
                    static_cast<std::uint8_t>(0x80 >> ((y * w + x) % 8));
    const std::string bilevelPdf = sandboxPath("bilevel.pdf");
    ASSERT_TRUE(WritePdfFile(bilevel, bilevelPdf, testsupport::sandbox(), {}));
    expectQpdfAccepts(bilevelPdf);
    Decoded d = render(bilevelPdf, true);
    ASSERT_EQ(d.width, w);
    ASSERT_EQ(d.height, h);
    // Bilevel data is stored without loss, so the rendered grey must match exactly.
    EXPECT_EQ(compareRgb(d, [&](int x, int y) { return ink(x, y) ? 0u : 0xFFFFFFu; }).maximum, 0);

    // Grey: the codec makes its own JPEG through the temporary TIFF.
    CImage grey;
    grey.Create(1, 8, w, h, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            grey.GetPixels()[y * w + x] = static_cast<std::uint8_t>(scene(x, y) >> 8);
    const std::string greyPdf = sandboxPath("grey.pdf");
    ASSERT_TRUE(WritePdfFile(grey, greyPdf, testsupport::sandbox(), {}));
    expectQpdfAccepts(greyPdf);
    EXPECT_NE(text(readFile(greyPdf)).find("/ColorSpace /DeviceGray \r/Length "),
              std::string::npos);
    d = render(greyPdf, true);
    ASSERT_EQ(d.width, w);
    const Difference greyDiff =
        compareRgb(d, [&](int x, int y) { return ((scene(x, y) >> 8) & 255) * 0x010101u; });
    // The JPEG step loses detail, so only the mean difference is bounded, not the maximum.
    EXPECT_LT(greyDiff.mean, 3.0);
    // A successful grey write leaves neither intermediate file behind.
    EXPECT_FALSE(fileExists(sandboxPath(kTiffIntermediateName)));
    EXPECT_FALSE(fileExists(sandboxPath(kJpegIntermediateName)));

    // Colour: the caller converts the scan into the JPEG intermediate first.
    BmpRecipe recipe;
    recipe.width = w;
    recipe.height = h;
    recipe.pixel = scene;
    const std::string scan = writeFile("scan.bmp", makeBmp(recipe));
    // SaveImageFile turns the bitmap into the JPEG intermediate that the colour form reads. The
    // CImage below only supplies size and form; its pixels are never filled.
    ASSERT_TRUE(SaveImageFile(scan, sandboxPath(kJpegIntermediateName), "image/jpeg", nullptr));
    CImage colour;
    colour.Create(3, 8, w, h, 0, 0);
    const std::string colourPdf = sandboxPath("colour.pdf");
    ASSERT_TRUE(WritePdfFile(colour, colourPdf, testsupport::sandbox(), {}));
    // The write consumes the JPEG intermediate and removes it.
    EXPECT_FALSE(fileExists(sandboxPath(kJpegIntermediateName)));
    expectQpdfAccepts(colourPdf);
    d = render(colourPdf, false);
    ASSERT_EQ(d.width, w);
    EXPECT_LT(compareRgb(d, scene).mean, 4.0);
}

TEST(PdfWriterTest, GreyJpegIsBaselineWithOneComponent) {
    CImage grey;
    grey.Create(1, 8, 33, 17, 0, 0);
    std::memset(grey.GetPixels(), 0x80, grey.PixelBytes());
    CImageCodec codec(testsupport::sandbox());
    const std::string jpeg = sandboxPath("g.jpg");
    // ConvertToJpeg returns 0 on success here, and 1 for the bilevel image further down.
    ASSERT_EQ(codec.ConvertToJpeg(grey, "g.jpg", jpeg), 0);
    const Bytes b = readFile(jpeg);
    const Decoded d = decodeJpeg(jpeg);
    EXPECT_EQ(d.width, 33);
    EXPECT_EQ(d.height, 17);
    EXPECT_EQ(d.channels, 1);
    // SOF0 (baseline) with 8-bit precision and one component.
    bool baseline = false;
    // In an SOF0 segment, FF C0 is followed by a 2-byte length, so byte 4 is the sample precision
    // and byte 9 the component count. The last FF C0 found decides the result.
    for (std::size_t i = 0; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) baseline = b[i + 4] == 8 && b[i + 9] == 1;
    EXPECT_TRUE(baseline);
    // The grey conversion goes through a temporary TIFF, which must be gone once it finishes.
    EXPECT_FALSE(fileExists(sandboxPath(kTiffIntermediateName)));

    CImage bilevel;
    bilevel.Create(1, 1, 8, 8, 0, 0);
    EXPECT_EQ(codec.ConvertToJpeg(bilevel, "g.jpg", sandboxPath("x.jpg")), 1);
}

TEST(PdfWriterTest, GreyFormWhoseConversionFailsWritesNothing) {
    CImage grey;
    grey.Create(1, 8, 8, 8, 0, 0);
    std::memset(grey.GetPixels(), 0x40, grey.PixelBytes());
    // No folder for the intermediates: the conversion fails in both calls.
    const std::string path = sandboxPath("nothing.pdf");
    // This codec is given a folder that does not exist, so it has nowhere to put its
    // intermediates.
    CImageCodec codec(sandboxPath("no/such/folder"));
    for (std::uint8_t finish : {0, 1}) {
        DiskFile file;
        // The first pass creates the file and the second reopens it. WritePdf still returns 1 each
        // time.
        ASSERT_TRUE(file.Open(
            path, finish ? DiskFile::modeWrite : DiskFile::modeWrite | DiskFile::modeCreate));
        codec.SetFinishDocument(finish);
        EXPECT_EQ(codec.WritePdf(grey, file), 1);
    }
    EXPECT_TRUE(readFile(path).empty());
    // The atomic form leaves no file at all.
    EXPECT_FALSE(
        WritePdfFile(grey, sandboxPath("failed-grey.pdf"), sandboxPath("no/such/folder"), {}));
    // WritePdfFile reports failure and leaves no file under the target name.
    EXPECT_FALSE(fileExists(sandboxPath("failed-grey.pdf")));
}

// The page is the paper's size at the scan's resolution, not one point per
// pixel; the image's own resolution (pixels per metre when it was read from a
// bitmap) plays no part.
TEST(PdfWriterTest, PageIsThePaperSizeAtTheScansResolution) {
    // Expected sizes are pixels × 72 / dpi, written without trailing zeros. For example,
    // 1654·72/200 = 595.44, 5100·72/600 = 612, and 300·72/150 = 150·72/75 = 144. Zero dpi keeps
    // one point per pixel.
    struct Case {
        std::int32_t width, height, xDpi, yDpi;
        const char* w;
        const char* h;
    } cases[] = {
        {1654, 2339, 200, 200, "595.44", "842.04"},  // A4 at 200 dpi
        {2480, 3508, 300, 300, "595.2", "841.92"},   // A4 at 300 dpi
        {5100, 6600, 600, 600, "612", "792"},        // Letter at 600 dpi
        {300, 150, 150, 75, "144", "144"},           // unequal resolutions
        {17, 22, 0, 0, "17", "22"},                  // no resolution: a point per pixel
    };
    for (const Case& c : cases) {
        // Read back from a bitmap, as the File profile reads its scan.
        BmpRecipe recipe;
        recipe.width = c.width;
        recipe.height = c.height;
        recipe.bitsPerPixel = 1;
        recipe.palette = {0x000000, 0xFFFFFF};
        // 7874 pixels per metre (about 200 dpi) is the same in every case, so only the
        // PageResolution passed to the writer can produce the differing sizes.
        recipe.xPelsPerMeter = 7874;
        recipe.yPelsPerMeter = 7874;
        // A checkerboard of palette indices 0 and 1.
        recipe.pixel = [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 2); };
        DiskFile bmp;
        ASSERT_TRUE(bmp.Open(writeFile("page.bmp", makeBmp(recipe)), DiskFile::modeRead));
        std::unique_ptr<CImage> image;
        ASSERT_EQ(CImageCodec(testsupport::sandbox()).ReadBmp(&bmp, image), 0);
        // Confirms the bitmap's resolution reached the image, so a page that ignores it shows that
        // the resolution plays no part.
        ASSERT_EQ(image->GetXResolution(), 7874);
        const std::string w = c.w, h = c.h;
        const std::string pdf =
            text(writePdfInTwoCalls(*image, "page" + w + ".pdf", {c.xDpi, c.yDpi}));
        EXPECT_NE(pdf.find("\r\nq \r" + w + " 0 0 " + h + " 0 0 cm \r/im1 Do\rendstream"),
                  std::string::npos)
            << w << " x " << h;
        EXPECT_NE(pdf.find("/MediaBox [ 0 0 " + w + " " + h + " ]"), std::string::npos) << w;
        // The content length is q, space, CR (3), the width text, the 5 characters between the
        // sizes, the height text, then 16 for the cm and Do part. For 595.44 x 842.04 that is
        // 3+6+5+6+16 = 36.
        const std::size_t contentLength = 3 + w.size() + 5 + h.size() + 12 + 1 + 3;
        EXPECT_NE(pdf.find("8 0 obj\r" + std::to_string(contentLength) + "\rendobj\r"),
                  std::string::npos);
        EXPECT_NE(pdf.find("/Width " + std::to_string(c.width) + "\r/Height " +
                           std::to_string(c.height) + "\r"),
                  std::string::npos);
        expectConsistentXref(pdf, 11);
    }
}

// An A4 page at 200 dpi, in each form, as the outside tools see it. The
// images are made as the File profile makes them: grey and black and white
// read back from the scan's bitmap (pixels per metre in their resolution), a
// colour page only carrying its size beside the JPEG.
TEST(PdfWriterTest, OutsideToolsSeeAnA4PageAt200Dpi) {
    if (!haveProgram("qpdf") || !haveProgram("pdfinfo") || !haveProgram("pdfimages"))
        GTEST_SKIP() << "qpdf and poppler-utils are needed";
    // 1654 x 2339 pixels at 200 dpi is 595.44 x 842.04 points, which is A4.
    const int w = 1654, h = 2339;
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        BmpRecipe recipe;
        recipe.width = w;
        recipe.height = h;
        recipe.xPelsPerMeter = recipe.yPelsPerMeter = 7874;  // 200 dpi
        std::unique_ptr<CImage> image;
        // Forms 0 and 1 are a 1-bit and an 8-bit palette bitmap read back through ReadBmp. Form 2
        // writes a colour bitmap, converts it to the JPEG intermediate, and passes an empty
        // 3-sample image of the same size.
        if (form < 2) {
            recipe.bitsPerPixel = form == 0 ? 1 : 8;
            for (int i = 0; i < (form == 0 ? 2 : 256); ++i)
                recipe.palette.push_back(form == 0 ? (i ? 0xFFFFFFu : 0u) : i * 0x010101u);
            recipe.pixel = [form](int x, int y) {
                return form == 0 ? static_cast<std::uint32_t>(x / 7 % 2)
                                 : static_cast<std::uint32_t>((x + y) % 256);
            };
            DiskFile bmp;
            ASSERT_TRUE(bmp.Open(writeFile("a4.bmp", makeBmp(recipe)), DiskFile::modeRead));
            ASSERT_EQ(CImageCodec(testsupport::sandbox()).ReadBmp(&bmp, image), 0);
        } else {
            recipe.pixel = scene;
            const std::string scan = writeFile("a4.bmp", makeBmp(recipe));
            ASSERT_TRUE(
                SaveImageFile(scan, sandboxPath(kJpegIntermediateName), "image/jpeg", nullptr));
            image = std::make_unique<CImage>();
            // The 50 given here does not set the page; the page follows the 200 dpi passed to
            // WritePdfFile below, as the size check confirms.
            image->Create(3, 8, w, h, 50, 50);
        }
        const std::string pdf = sandboxPath("a4.pdf");
        ASSERT_TRUE(WritePdfFile(*image, pdf, testsupport::sandbox(), {200, 200}));
        expectQpdfAccepts(pdf);

        const imagingtest::Run info = run("pdfinfo '" + pdf + "' 2>&1");
        ASSERT_EQ(info.status, 0) << info.out;
        std::smatch m;
        ASSERT_TRUE(
            std::regex_search(info.out, m, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts")))
            << info.out;
        // The page must be within a point of 595 x 842.
        EXPECT_NEAR(std::stod(m[1]), 595, 1);
        EXPECT_NEAR(std::stod(m[2]), 842, 1);

        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
        const imagingtest::Run images = run("pdfimages -list '" + pdf + "' 2>&1");
        ASSERT_EQ(images.status, 0) << images.out;
        // The two captures are pdfimages' x-ppi and y-ppi columns. 1654 pixels over 595.44 points
        // (8.27 inches) gives 200.
        ASSERT_TRUE(std::regex_search(
            images.out, m,
            std::regex("\\n +1 +0 +image +1654 +2339 +\\S+ +\\d +\\d +\\S+ +\\S+ +\\d+ +\\d+ "
                       "+([0-9]+) +([0-9]+)")))
            << images.out;
        EXPECT_EQ(m[1], "200");
        EXPECT_EQ(m[2], "200");
    }
}
