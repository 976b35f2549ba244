// Documents of many pages assembled from pages encoded as they were scanned:
// the PDF from JPEG files and packed black-and-white rows, the TIFF from
// one-page TIFFs; read back by outside tools and libtiff, page by page.

#include "TestImages.h"

#include "imaging/Convert.h"
#include "imaging/DocumentStage.h"
#include "imaging/ImageCodec.h"
#include "imaging/PdfDocument.h"
#include "imaging/TiffDocument.h"
#include "imaging/ViewEncoders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>

using namespace imaging;
using namespace imagingtest;

namespace {

enum Mode { Colour, Grey, Bilevel };
const char* kModeNames[] = {"colour", "grey", "black and white"};

// Page k of a document: a plain tone of its own with a dark bar whose place
// tells the page, so pages can be told apart and their order checked.
std::uint32_t pageTone(int k) {
    const std::uint32_t tones[] = {0xE0C040, 0x40A0E0, 0xC0E0A0, 0xF0F0F0};
    return tones[k % 4];
}
bool inBar(int k, int x, int y, int width) {
    return y > 4 && y < 20 && x >= k * width / 8 && x < (k + 1) * width / 8;
}
std::uint32_t greyOf(std::uint32_t rgb) {
    const int g = (299 * (rgb >> 16 & 255) + 587 * (rgb >> 8 & 255) + 114 * (rgb & 255)) / 1000;
    return static_cast<std::uint32_t>(g);
}
// What page k shows at (x, y) in a mode, as 0xRRGGBB.
std::uint32_t expected(Mode mode, int k, int x, int y, int width) {
    const std::uint32_t rgb = inBar(k, x, y, width) ? 0x101010 : pageTone(k);
    if (mode == Colour) return rgb;
    if (mode == Grey) return greyOf(rgb) * 0x010101u;
    return inBar(k, x, y, width) ? 0 : 0xFFFFFF;
}

// The scan's bitmap as the scan sequence leaves it for the PDF route.
BmpRecipe scanBitmap(Mode mode, int k, int width, int height, int dpi) {
    BmpRecipe r;
    r.width = width;
    r.height = height;
    r.xPelsPerMeter = r.yPelsPerMeter = static_cast<std::int32_t>(dpi / 0.0254 + 0.5);
    if (mode == Colour) {
        r.pixel = [=](int x, int y) { return expected(mode, k, x, y, width); };
    } else if (mode == Grey) {
        r.bitsPerPixel = 8;
        for (std::uint32_t i = 0; i < 256; ++i) r.palette.push_back(i * 0x010101u);
        r.pixel = [=](int x, int y) { return expected(mode, k, x, y, width) & 255; };
    } else {
        r.bitsPerPixel = 1;
        r.palette = {0x000000, 0xFFFFFF};
        r.pixel = [=](int x, int y) { return expected(mode, k, x, y, width) ? 1u : 0u; };
    }
    return r;
}

// A page encoded as the document stage encodes it; the colour page's JPEG is
// the one the scan writes while the page arrives (the same encoder, from the
// same pixels).
EncodedPage encodePage(Mode mode, int k, int width, int height, int dpi) {
    EncodedPage page;
    page.path = sandboxPath("page" + std::to_string(k) + (mode == Bilevel ? ".rows" : ".jpg"));
    page.dpi = {dpi, dpi};
    const std::string bmp = writeFile("scan.bmp", makeBmp(scanBitmap(mode, k, width, height, dpi)));
    if (mode == Colour) {
        EXPECT_TRUE(SaveImageFile(bmp, page.path, "image/jpeg", nullptr));
        page.encoding = PageEncoding::ColourJpeg;
        page.width = width;
        page.height = height;
        return page;
    }
    DiskFile file;
    EXPECT_TRUE(file.Open(bmp, DiskFile::modeRead));
    std::unique_ptr<CImage> image;
    EXPECT_EQ(CImageCodec(testsupport::sandbox()).ReadBmp(&file, image), 0);
    EXPECT_TRUE(EncodePage(*image, testsupport::sandbox(), page));
    return page;
}

// The File profile's one-page PDF of the same scan.
Bytes singlePagePdf(Mode mode, int k, int width, int height, int dpi) {
    const std::string bmp = writeFile("scan.bmp", makeBmp(scanBitmap(mode, k, width, height, dpi)));
    std::unique_ptr<CImage> image;
    if (mode == Colour) {
        EXPECT_TRUE(SaveImageFile(bmp, sandboxPath(kJpegIntermediateName), "image/jpeg", nullptr));
        image = std::make_unique<CImage>();
        image->Create(3, 8, width, height, 50, 50);
    } else {
        DiskFile file;
        EXPECT_TRUE(file.Open(bmp, DiskFile::modeRead));
        EXPECT_EQ(CImageCodec(testsupport::sandbox()).ReadBmp(&file, image), 0);
    }
    const std::string pdf = sandboxPath("single.pdf");
    EXPECT_TRUE(WritePdfFile(*image, pdf, testsupport::sandbox(), {dpi, dpi}));
    return readFile(pdf);
}

// Renders page n at the image's own resolution (a pixel a pixel).
Decoded renderPage(const std::string& pdf, int n, int dpi) {
    const std::string out = sandboxPath("render");
    const imagingtest::Run r =
        run("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(n) + " -l " +
            std::to_string(n) + " -singlefile '" + pdf + "' '" + out + "' 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    return decodePnm(readFile(out + ".ppm"));
}

std::string pdfinfo(const std::string& pdf) {
    const imagingtest::Run r = run("pdfinfo -f 1 -l 999 '" + pdf + "' 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    return r.out;
}

bool haveTools() {
    return haveProgram("qpdf") && haveProgram("pdfinfo") && haveProgram("pdftoppm") &&
           haveProgram("pdfimages");
}

}  // namespace

// A one-page document is what a single Pdf scan writes, byte for byte, in
// each form and at each resolution.
TEST(PdfDocumentTest, OnePageIsTheSinglePageScan) {
    for (Mode mode : {Colour, Grey, Bilevel})
        for (int dpi : {150, 300}) {
            SCOPED_TRACE(testing::Message() << kModeNames[mode] << " at " << dpi << " dpi");
            // An odd width: the bilevel rows are realigned.
            const int width = 61, height = 45;
            const Bytes single = singlePagePdf(mode, 1, width, height, dpi);
            ASSERT_FALSE(single.empty());
            const EncodedPage page = encodePage(mode, 1, width, height, dpi);
            const std::string path = sandboxPath("document.pdf");
            std::string error;
            ASSERT_TRUE(AssemblePdf({page}, path, &error)) << error;
            const Bytes document = readFile(path);
            EXPECT_EQ(document.size(), single.size());
            EXPECT_TRUE(document == single);
        }
}

// Pages in order, each at its size and resolution, each showing its own
// picture; a rotated page turns without its image being touched.
TEST(PdfDocumentTest, ManyPagesInOrderAsOutsideToolsSeeThem) {
    if (!haveTools()) GTEST_SKIP() << "qpdf and poppler-utils are needed";
    for (Mode mode : {Colour, Grey, Bilevel}) {
        SCOPED_TRACE(kModeNames[mode]);
        const int width = 96, height = 64, dpi = 72;
        std::vector<EncodedPage> pages;
        std::vector<Bytes> encoded;
        for (int k = 0; k < 4; ++k) {
            pages.push_back(encodePage(mode, k, width, height, dpi));
            encoded.push_back(readFile(pages.back().path));
        }
        pages[2].rotation = 90;
        const std::string path = sandboxPath("pages.pdf");
        ASSERT_TRUE(AssemblePdf(pages, path));

        const imagingtest::Run check = run("qpdf --check '" + path + "' 2>&1");
        EXPECT_EQ(check.status, 0) << check.out;
        EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
        const std::string info = pdfinfo(path);
        const auto has = [&](const char* pattern) {
            return std::regex_search(info, std::regex(pattern));
        };
        EXPECT_TRUE(has(R"(Pages: +4\n)")) << info;
        const std::regex pageSize(R"(Page +\d size: +96 x 64 pts)");
        EXPECT_EQ(std::distance(std::sregex_iterator(info.begin(), info.end(), pageSize),
                                std::sregex_iterator()),
                  4)
            << info;
        EXPECT_TRUE(has(R"(Page +3 rot: +90\n)")) << info;
        EXPECT_TRUE(has(R"(Page +1 rot: +0\n)")) << info;

        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k + 1);
            const Decoded d = renderPage(path, k + 1, dpi);
            const bool turned = k == 2;
            ASSERT_EQ(d.width, turned ? height : width);
            ASSERT_EQ(d.height, turned ? width : height);
            // Turned a quarter clockwise: the page's (x, y) is at (h-1-y, x).
            const Difference diff = compareRgb(d, [&](int x, int y) {
                return turned ? expected(mode, k, y, height - 1 - x, width)
                              : expected(mode, k, x, y, width);
            });
            EXPECT_LT(diff.mean, 4.0);
        }
        // The images are the page files as they were: nothing re-encoded.
        const Bytes pdf = readFile(path);
        std::size_t from = 0;
        for (int k = 0; k < 4; ++k) {
            const auto at = std::search(pdf.begin() + static_cast<std::ptrdiff_t>(from), pdf.end(),
                                        encoded[k].begin(), encoded[k].end());
            ASSERT_NE(at, pdf.end()) << "page " << k + 1 << " is not in the file as encoded";
            from = static_cast<std::size_t>(at - pdf.begin()) + encoded[k].size();
        }
        // pdfimages sees one image a page at the scan's resolution.
        const imagingtest::Run list = run("pdfimages -list '" + path + "' 2>&1");
        const std::regex row(
            R"(\n +(\d+) +\d+ +image +96 +64 +\S+ +\d +\d +\S+ +\S+ +\d+ +\d+ +72 +72 )");
        int images = 0;
        for (std::sregex_iterator i(list.out.begin(), list.out.end(), row), end; i != end; ++i) {
            ++images;
            EXPECT_EQ((*i)[1], std::to_string(images));
        }
        EXPECT_EQ(images, 4) << list.out;
    }
}

// Pages scanned at different resolutions keep their paper size.
TEST(PdfDocumentTest, APageOfAnotherResolutionKeepsItsPaperSize) {
    if (!haveTools()) GTEST_SKIP() << "qpdf and poppler-utils are needed";
    const std::vector<EncodedPage> pages = {encodePage(Bilevel, 0, 1240, 1754, 150),
                                            encodePage(Grey, 1, 2480, 3508, 300),
                                            encodePage(Colour, 2, 620, 877, 75)};
    const std::string path = sandboxPath("mixed.pdf");
    ASSERT_TRUE(AssemblePdf(pages, path));
    EXPECT_EQ(run("qpdf --check '" + path + "' >/dev/null 2>&1").status, 0);
    const std::string info = pdfinfo(path);
    const std::regex size(R"(Page +(\d) size: +([0-9.]+) x ([0-9.]+) pts)");
    int n = 0;
    for (std::sregex_iterator i(info.begin(), info.end(), size), end; i != end; ++i, ++n) {
        EXPECT_NEAR(std::stod((*i)[2]), 595, 1) << (*i)[0];
        EXPECT_NEAR(std::stod((*i)[3]), 842, 1) << (*i)[0];
    }
    EXPECT_EQ(n, 3) << info;
}

// A page that is gone or cut short: no document, nothing at its name.
TEST(PdfDocumentTest, AMissingOrShortPageWritesNothing) {
    EncodedPage good = encodePage(Bilevel, 0, 16, 8, 72);
    EncodedPage missing = good;
    missing.path = sandboxPath("no-such-page.rows");
    EncodedPage shortPage = good;
    shortPage.path = writeFile("short.rows", Bytes(15, 0xFF));
    for (const auto& pages : {std::vector<EncodedPage>{good, missing},
                              std::vector<EncodedPage>{shortPage}, std::vector<EncodedPage>{}}) {
        const std::string path = sandboxPath("broken.pdf");
        std::string error;
        EXPECT_FALSE(AssemblePdf(pages, path, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(fileExists(path));
    }
    // A page that cannot be encoded leaves no page file.
    CImage deep;
    deep.Create(1, 16, 4, 4, 0, 0);
    EncodedPage page;
    page.path = sandboxPath("deep.page");
    EXPECT_FALSE(EncodePage(deep, testsupport::sandbox(), page));
    EXPECT_FALSE(fileExists(page.path));
}

namespace {

// A one-page TIFF of page k as the Tif type writes it.
std::string tiffPage(Mode mode, int k, int width, int height, int dpi) {
    const std::string bmp = writeFile("scan.bmp", makeBmp(scanBitmap(mode, k, width, height, dpi)));
    const std::string path = sandboxPath("page" + std::to_string(k) + ".tif");
    EXPECT_TRUE(SaveImageFile(bmp, path, "image/tiff", nullptr));
    return path;
}

struct TiffDirectory {
    Decoded pixels;
    float xDpi = 0;
    std::uint16_t photometric = 0, page = 0, pages = 0, orientation = 0;
};

std::vector<TiffDirectory> readTiff(const std::string& path) {
    std::vector<TiffDirectory> out;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return out;
    do {
        TiffDirectory d;
        std::uint32_t w = 0, h = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &d.xDpi);
        TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &d.photometric);
        TIFFGetField(tif, TIFFTAG_PAGENUMBER, &d.page, &d.pages);
        TIFFGetField(tif, TIFFTAG_ORIENTATION, &d.orientation);
        std::vector<std::uint32_t> rgba(static_cast<std::size_t>(w) * h);
        if (TIFFReadRGBAImageOriented(tif, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0)) {
            d.pixels.width = static_cast<int>(w);
            d.pixels.height = static_cast<int>(h);
            d.pixels.channels = 3;
            for (std::uint32_t v : rgba)
                for (std::uint32_t c : {TIFFGetR(v), TIFFGetG(v), TIFFGetB(v)})
                    d.pixels.samples.push_back(static_cast<std::uint8_t>(c));
        }
        out.push_back(std::move(d));
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return out;
}

// The strips of directory n as they are stored.
Bytes rawStrips(const std::string& path, int n) {
    Bytes out;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return out;
    if (TIFFSetDirectory(tif, static_cast<tdir_t>(n)))
        for (std::uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
            const tmsize_t size = TIFFRawStripSize(tif, s);
            const std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(size));
            TIFFReadRawStrip(tif, s, out.data() + at, size);
        }
    TIFFClose(tif);
    return out;
}

}  // namespace

// One directory a page, each as the one-page writer wrote it, in order.
TEST(TiffDocumentTest, OneDirectoryAPageInOrder) {
    for (Mode mode : {Colour, Grey, Bilevel}) {
        SCOPED_TRACE(kModeNames[mode]);
        const int width = 61, height = 40, dpi = 300;
        std::vector<std::string> pages;
        for (int k = 0; k < 3; ++k) pages.push_back(tiffPage(mode, k, width, height, dpi));
        const std::vector<TiffDirectory> single = readTiff(pages[0]);
        ASSERT_EQ(single.size(), 1u);

        const std::string path = sandboxPath("document.tif");
        std::string error;
        ASSERT_TRUE(AssembleTiff(pages, path, &error)) << error;
        const std::vector<TiffDirectory> dirs = readTiff(path);
        ASSERT_EQ(dirs.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k + 1);
            ASSERT_EQ(dirs[k].pixels.width, width);
            EXPECT_EQ(compareRgb(dirs[k].pixels,
                                 [&](int x, int y) { return expected(mode, k, x, y, width); })
                          .maximum,
                      0);
            EXPECT_EQ(dirs[k].xDpi, 300.f);
            EXPECT_EQ(dirs[k].photometric, single[0].photometric);
            EXPECT_EQ(dirs[k].page, k);
            EXPECT_EQ(dirs[k].pages, 3);
        }
        if (haveProgram("tiffinfo")) {
            const imagingtest::Run info = run("tiffinfo '" + path + "' 2>&1");
            EXPECT_EQ(info.status, 0) << info.out;
            EXPECT_EQ(info.out.find("rror"), std::string::npos) << info.out;
        }
    }
}

TEST(TiffDocumentTest, AMissingPageWritesNothing) {
    const std::string good = tiffPage(Grey, 0, 8, 8, 72);
    const std::string notTiff = writeFile("not.tif", Bytes(100, 'x'));
    for (const auto& pages : {std::vector<std::string>{good, sandboxPath("gone.tif")},
                              std::vector<std::string>{notTiff}, std::vector<std::string>{}}) {
        const std::string path = sandboxPath("broken.tif");
        std::string error;
        EXPECT_FALSE(AssembleTiff(pages, path, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(fileExists(path));
    }
}

// The stage keeps the pages and their list on disk: another object (a new
// start of the program after a kill) finds them as the last change left them.
TEST(DocumentStageTest, PagesSurviveTheObjectAndEditsStick) {
    if (!haveTools()) GTEST_SKIP() << "qpdf and poppler-utils are needed";
    const std::string output = sandboxPath("out");
    ASSERT_EQ(std::system(("mkdir -p '" + output + "'").c_str()), 0);
    {
        DocumentStage stage(output, "File");
        EXPECT_FALSE(stage.exists());
        ASSERT_TRUE(stage.create(DocumentType::Pdf)) << stage.error();
        EXPECT_TRUE(stage.exists());
        for (int k = 0; k < 4; ++k) {
            EncodedPage page = encodePage(Grey, k, 96, 64, 72);
            const std::string staged = stage.newPagePath("jpg");
            ASSERT_EQ(std::rename(page.path.c_str(), staged.c_str()), 0);
            page.path = staged;
            ASSERT_TRUE(stage.addPage(page)) << stage.error();
        }
        ASSERT_TRUE(stage.remove(1));   // page 2 goes
        ASSERT_TRUE(stage.move(2, 0));  // page 4 first: 4 1 3
        ASSERT_TRUE(stage.rotate(1, 1));
        ASSERT_TRUE(stage.rotate(1, -2));  // page 1 turned a quarter anticlockwise
    }
    DocumentStage again(output, "File");
    ASSERT_TRUE(again.exists());
    ASSERT_TRUE(again.load()) << again.error();
    ASSERT_EQ(again.pages().size(), 3u);
    EXPECT_EQ(again.pages()[1].rotation, 270);
    // The folder is private, and holds the list and the three pages' files.
    struct stat st {};
    ASSERT_EQ(::stat(again.folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(listFolder(again.folder()).size(), 4u);

    const std::string pdf = sandboxPath("staged.pdf");
    ASSERT_TRUE(again.write(pdf)) << again.error();
    const int shown[] = {3, 0, 2};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n + 1);
        const Decoded d = renderPage(pdf, n + 1, 72);
        const int k = shown[n];
        const bool turned = n == 1;
        ASSERT_EQ(d.width, turned ? 64 : 96);
        // A quarter anticlockwise: the page's (x, y) is at (y, w-1-x).
        EXPECT_LT(compareRgb(d,
                             [&](int x, int y) {
                                 return turned ? expected(Grey, k, 95 - y, x, 96)
                                               : expected(Grey, k, x, y, 96);
                             })
                      .mean,
                  4.0);
    }
    // The new page after a reload takes a file name of its own.
    const std::string next = again.newPagePath("jpg");
    for (const EncodedPage& p : again.pages()) EXPECT_NE(p.path, next);
    again.discard();
    EXPECT_FALSE(fileExists(again.folder()));
    EXPECT_FALSE(DocumentStage(output, "File").exists());
}

// A TIFF document from the stage: pages in order, a turned page through its
// Orientation field.
TEST(DocumentStageTest, TiffDocumentTurnsAPageByItsOrientation) {
    const std::string output = sandboxPath("tiff-out");
    ASSERT_EQ(std::system(("mkdir -p '" + output + "'").c_str()), 0);
    DocumentStage stage(output, "File");
    ASSERT_TRUE(stage.create(DocumentType::Tiff));
    for (int k = 0; k < 2; ++k) {
        EncodedPage page;
        page.path = stage.newPagePath("tif");
        ASSERT_EQ(std::rename(tiffPage(Colour, k, 40, 30, 200).c_str(), page.path.c_str()), 0);
        page.width = 40;
        page.height = 30;
        page.dpi = {200, 200};
        ASSERT_TRUE(stage.addPage(page));
    }
    ASSERT_TRUE(stage.rotate(1, 1));
    const std::string path = sandboxPath("staged.tif");
    ASSERT_TRUE(stage.write(path)) << stage.error();
    const std::vector<TiffDirectory> dirs = readTiff(path);
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_EQ(
        compareRgb(dirs[0].pixels, [&](int x, int y) { return expected(Colour, 0, x, y, 40); })
            .maximum,
        0);
    // The pixels as scanned; the field says to show them turned clockwise.
    EXPECT_EQ(dirs[0].orientation, 0);
    EXPECT_EQ(dirs[1].orientation, ORIENTATION_RIGHTTOP);
    EXPECT_EQ(rawStrips(path, 1), rawStrips(stage.pages()[1].path, 0));
    stage.discard();
}
