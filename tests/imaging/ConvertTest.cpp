/*
 * Checks converting a scanned BMP to BMP, JPEG, PNG, TIFF and GIF, the MIME lookup by extension,
 * the encoder table search, and the writers that take a Raster directly. Every output is decoded
 * again, by the decoders from TestImages or by readBmp for BMP. compareRgb then measures it
 * against a function giving each pixel's expected colour. JPEG may stray by a bounded mean, while
 * every other type must match exactly. Failing writes must leave no file and an existing target
 * unchanged, and folders are emptied first so that counting their files shows what stayed.
 */
#include "TestImages.h"

#include "Sandbox.h"
#include "imaging/BmpReader.h"
#include "imaging/Convert.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>
#include <filesystem>
#include <set>

using namespace imaging;
using namespace imagingtest;

namespace {

// Removes the folder and all it holds before making it again, so a count of its files sees only
// this run's outputs.
std::string folder(const std::string& name) {
    const std::string path = sandboxPath(name);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// Sources of every depth the scan bitmap can have, with what each pixel shows.
struct Source {
    // name labels the files, recipe builds the source bitmap, and shows gives the RGB colour each
    // pixel should decode to.
    const char* name;
    BmpRecipe recipe;
    std::function<std::uint32_t(int, int)> shows;
};

std::vector<Source> sources() {
    // 37 is a multiple of neither 8 nor 4, so every packed depth ends its rows in a partly used
    // byte and needs padding in the file.
    const int w = 37, h = 23;
    std::vector<Source> list;
    BmpRecipe bilevel;
    bilevel.width = w;
    bilevel.height = h;
    bilevel.bitsPerPixel = 1;
    bilevel.palette = {0x000000, 0xFFFFFF};
    // Palette index 1 is white, so a set bit shows 0xFFFFFF.
    bilevel.pixel = [](int x, int y) { return static_cast<std::uint32_t>((x * y + x) % 3 == 0); };
    list.push_back(
        {"bilevel", bilevel, [](int x, int y) { return (x * y + x) % 3 == 0 ? 0xFFFFFFu : 0u; }});

    BmpRecipe nibble = bilevel;
    nibble.bitsPerPixel = 4;
    nibble.palette.clear();
    // Sixteen spread colours, with the nibble value repeating over 4 x 4 blocks.
    for (int i = 0; i < 16; ++i)
        nibble.palette.push_back(static_cast<std::uint32_t>(i * 0x0F1F2F % 0xFFFFFF));
    nibble.pixel = [](int x, int y) { return static_cast<std::uint32_t>((x / 4 + y / 4) % 16); };
    const auto nibblePalette = nibble.palette;
    list.push_back({"nibble", nibble,
                    [nibblePalette](int x, int y) { return nibblePalette[(x / 4 + y / 4) % 16]; }});

    BmpRecipe grey = bilevel;
    grey.bitsPerPixel = 8;
    grey.palette.clear();
    // A grey ramp: index i is colour i x 0x010101, so shows is the grey level repeated in each
    // channel.
    for (std::uint32_t i = 0; i < 256; ++i) grey.palette.push_back(i * 0x010101u);
    grey.pixel = [](int x, int y) { return static_cast<std::uint32_t>((x * 7 + y * 3) & 255); };
    list.push_back(
        {"grey", grey, [](int x, int y) { return ((x * 7 + y * 3) & 255) * 0x010101u; }});

    BmpRecipe rgb = bilevel;
    rgb.bitsPerPixel = 24;
    rgb.palette.clear();
    // Few colours, so GIF can keep them exactly.
    rgb.pixel = [](int x, int y) {
        // Over 37 x 23, x / 4 takes 10 values and y / 3 takes 8, so there are at most 80 colours.
        // The mask keeps the sum within 24 bits.
        return static_cast<std::uint32_t>(((x / 4) * 0x1F0000 + (y / 3) * 0x002A00 + 0x40) &
                                          0xFFFFFF);
    };
    list.push_back({"rgb", rgb, rgb.pixel});
    return list;
}

Decoded decodeAs(const std::string& type, const std::string& path) {
    // Every type not named here, Bmp included, goes through readBmp. A raster of neither 24 nor 8
    // bits is read as one bit a pixel, top bit first, and indexes are looked up in the palette.
    if (type == "Jpg") return decodeJpeg(path);
    if (type == "Png") return decodePng(path);
    if (type == "Gif") return decodeGif(path);
    if (type == "Tif") return decodeTiff(path);
    Decoded d;
    Raster r;
    // An unreadable file returns the Decoded as default-constructed, and the caller's size checks
    // then fail.
    if (!readBmp(path, r)) return d;
    d.width = r.width;
    d.height = r.height;
    d.channels = 3;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            std::uint32_t c;
            if (r.bitsPerPixel == 24) {
                c = std::uint32_t(r.row(y)[3 * x]) << 16 | r.row(y)[3 * x + 1] << 8 |
                    r.row(y)[3 * x + 2];
            } else {
                const int index =
                    r.bitsPerPixel == 8 ? r.row(y)[x] : (r.row(y)[x / 8] >> (7 - x % 8)) & 1;
                const auto& e = r.palette[static_cast<std::size_t>(index)];
                c = std::uint32_t(e[0]) << 16 | e[1] << 8 | e[2];
            }
            d.samples.push_back(static_cast<std::uint8_t>(c >> 16));
            d.samples.push_back(static_cast<std::uint8_t>(c >> 8));
            d.samples.push_back(static_cast<std::uint8_t>(c));
        }
    return d;
}

}  // namespace

TEST(ConvertTest, ExtensionPicksTheMimeTypeInAnyCase) {
    // Case is ignored for these names, but only Gif, Jpg, Png and Tif map to their own types.
    // Tiff, Pcx and the empty extension fall back to image/bmp.
    const std::pair<const char*, const char*> table[] = {
        {"Gif", "image/gif"},  {"GIF", "image/gif"},  {"Jpg", "image/jpeg"}, {"jpg", "image/jpeg"},
        {"JPG", "image/jpeg"}, {"Png", "image/png"},  {"Tif", "image/tiff"}, {"Bmp", "image/bmp"},
        {"Pcx", "image/bmp"},  {"Tiff", "image/bmp"}, {"", "image/bmp"},
    };
    for (const auto& [ext, mime] : table) EXPECT_EQ(MimeTypeForExtension(ext), mime) << ext;
}

TEST(ConvertTest, FirstEncoderWithTheMimeTypeWins) {
    ImageEncoder found{};
    // The built-in table has BMP at index 0 and PNG at index 4.
    EXPECT_EQ(FindImageEncoder("image/bmp", &found), 0);
    EXPECT_STREQ(found.formatName, "BMP");
    EXPECT_EQ(FindImageEncoder("image/png", &found), 4);
    EXPECT_STREQ(found.formatName, "PNG");

    const ImageEncoder table[] = {
        {"image/png", "first", nullptr},
        {"image/jpeg", "second", nullptr},
        {"image/jpeg", "third", nullptr},
    };
    // Two entries match image/jpeg; the lower index is returned.
    EXPECT_EQ(FindImageEncoder(table, "image/jpeg", &found), 1);
    EXPECT_STREQ(found.formatName, "second");
    found = ImageEncoder{"untouched", "untouched", nullptr};
    // The MIME match is case sensitive, and a miss returns -1 without writing to found.
    EXPECT_EQ(FindImageEncoder(table, "IMAGE/JPEG", &found), -1);
    EXPECT_EQ(FindImageEncoder(table, "image/gif", &found), -1);
    EXPECT_STREQ(found.formatName, "untouched");
}

TEST(ConvertTest, EveryTypeGivesBackTheSourcePixels) {
    const std::string out = folder("convert");
    for (const Source& source : sources()) {
        const std::string bmp =
            writeFile(std::string(source.name) + ".bmp", makeBmp(source.recipe));
        // Four sources times five types make the 20 outputs counted below.
        for (const std::string type : {"Bmp", "Jpg", "Png", "Tif", "Gif"}) {
            SCOPED_TRACE(std::string(source.name) + " to " + type);
            const std::string target = out + "/" + source.name + "." + type;
            ASSERT_TRUE(ConvertImageFile(bmp, target, type, 90));
            const Decoded d = decodeAs(type, target);
            ASSERT_EQ(d.width, source.recipe.width);
            ASSERT_EQ(d.height, source.recipe.height);
            const Difference diff = compareRgb(d, source.shows);
            if (type == "Jpg") {
                EXPECT_LT(diff.mean, 12.0);  // sharp colour edges suffer from chroma subsampling
            } else {
                EXPECT_EQ(diff.maximum, 0);
            }
        }
    }
    // Nothing but the outputs in the folder: no temporary file stayed.
    EXPECT_EQ(listFolder(out).size(), 20u);
    if (haveProgram("identify")) {
        // The shell expands rgb.* in sorted order, which gives the lines Bmp, Gif, Jpg, Png, Tif;
        // identify reports each file's format and size.
        const imagingtest::Run r = run("identify -format '%m %w %h\\n' " + out + "/rgb.* 2>&1");
        EXPECT_EQ(r.out, "BMP3 37 23\nGIF 37 23\nJPEG 37 23\nPNG 37 23\nTIFF 37 23\n");
    }
}

TEST(ConvertTest, JpegQualityReachesTheEncoderAsGiven) {
    BmpRecipe recipe;
    recipe.width = 64;
    recipe.height = 64;
    recipe.pixel = [](int x, int y) {
        return static_cast<std::uint32_t>(x * 0x030000 + y * 0x000301);
    };
    const std::string bmp = writeFile("q.bmp", makeBmp(recipe));
    // The first quantisation table: all 1 at quality 100, coarse at 0.
    auto firstQuantiser = [](const Bytes& b) {
        // After the 0xFF 0xDB marker come a two-byte length and a precision/table byte, so b[i +
        // 5] is the table's first value.
        for (std::size_t i = 0; i + 5 < b.size(); ++i)
            if (b[i] == 0xFF && b[i + 1] == 0xDB) return static_cast<int>(b[i + 5]);
        return -1;
    };
    // Three spellings of the extension, and all of them select JPEG.
    ASSERT_TRUE(ConvertImageFile(bmp, sandboxPath("q100.jpg"), "jpg", 100));
    ASSERT_TRUE(ConvertImageFile(bmp, sandboxPath("q0.jpg"), "JPG", 0));
    ASSERT_TRUE(ConvertImageFile(bmp, sandboxPath("q50.jpg"), "Jpg", 50));
    EXPECT_EQ(firstQuantiser(readFile(sandboxPath("q100.jpg"))), 1);
    // At quality 50 the table is used unscaled, so its first value is 16.
    EXPECT_EQ(firstQuantiser(readFile(sandboxPath("q50.jpg"))), 16);
    EXPECT_GT(firstQuantiser(readFile(sandboxPath("q0.jpg"))), 100);
    // Without parameters (the colour PDF intermediate) the default quality applies.
    ASSERT_TRUE(SaveImageFile(bmp, sandboxPath("default.jpg"), "image/jpeg", nullptr));
    EXPECT_EQ(firstQuantiser(readFile(sandboxPath("default.jpg"))), 8);
}

TEST(ConvertTest, GifOfManyColoursIsDitheredToAGoodPalette) {
    BmpRecipe recipe;
    recipe.width = 256;
    recipe.height = 128;
    // Red follows x, green 2y and blue x + y, so every one of the 256 x 128 pixels differs, far
    // beyond GIF's 256 colours.
    recipe.pixel = [](int x, int y) {
        return static_cast<std::uint32_t>(x << 16 | (2 * y) << 8 | ((x + y) & 255));
    };
    const std::string bmp = writeFile("many.bmp", makeBmp(recipe));
    ASSERT_TRUE(ConvertImageFile(bmp, sandboxPath("many.gif"), "Gif", 50));
    const Decoded d = decodeGif(sandboxPath("many.gif"));
    ASSERT_EQ(d.width, 256);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) colours.insert(d.rgb(x, y));
    EXPECT_LE(colours.size(), 256u);
    // More than 128 distinct colours must remain after reduction.
    EXPECT_GT(colours.size(), 128u);
    // Dithering keeps the local average: compare 4 x 4 block means.
    double worst = 0;
    for (int by = 0; by < 128; by += 4)
        for (int bx = 0; bx < 256; bx += 4)
            for (int shift : {0, 8, 16}) {
                double got = 0, want = 0;
                for (int y = by; y < by + 4; ++y)
                    for (int x = bx; x < bx + 4; ++x) {
                        got += (d.rgb(x, y) >> shift) & 255;
                        want += (recipe.pixel(x, y) >> shift) & 255;
                    }
                // Each channel's difference of block sums is divided by the 16 pixels in a block,
                // giving a mean difference in levels.
                worst = std::max(worst, std::abs(got - want) / 16);
            }
    EXPECT_LT(worst, 12.0);
    EXPECT_LT(compareRgb(d, recipe.pixel).mean, 8.0);
}

TEST(ConvertTest, FailuresWriteNothingAndKeepTheOldFile) {
    const std::string out = folder("fail");
    BmpRecipe recipe;
    recipe.width = 300;
    recipe.height = 300;
    recipe.pixel = [](int x, int y) {
        return static_cast<std::uint32_t>(x * 0x010203 ^ y * 0x030201);
    };
    const std::string bmp = writeFile("fail.bmp", makeBmp(recipe));
    const std::string notBmp = writeFile("fail.txt", Bytes{'h', 'e', 'l', 'l', 'o'});
    const std::string existing = writeFile(out + "/old.jpg", Bytes{'o', 'l', 'd'});

    for (const std::string type : {"Bmp", "Jpg", "Png", "Tif", "Gif"}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(ConvertImageFile(sandboxPath("missing.bmp"), out + "/a." + type, type, 50));
        EXPECT_FALSE(ConvertImageFile(notBmp, out + "/b." + type, type, 50));
        // Converting a non-bitmap onto old.jpg must fail without replacing the target.
        EXPECT_FALSE(ConvertImageFile(notBmp, existing, type, 50));
        EXPECT_FALSE(ConvertImageFile(bmp, out + "/no/such/folder." + type, type, 50));
        // A disk that fills up mid-way: writes beyond 4 KiB fail.
        std::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the file size limit fails with an error instead of
        // ending the test process.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        const WriteResult full = ConvertImageFile(bmp, out + "/full." + type, type, 100);
        // Restored right after the one conversion, before any other file is written.
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_FALSE(full);
        EXPECT_FALSE(full.message.empty());
    }
    // After five failures for each of five types, old.jpg is the only file and still holds its
    // three bytes.
    EXPECT_EQ(listFolder(out), std::vector<std::string>{"old.jpg"});
    EXPECT_EQ(readFile(existing), (Bytes{'o', 'l', 'd'}));
}

TEST(ConvertTest, LongPathsConvert) {
    std::string dir = sandboxPath("");
    // Four characters are kept for ".png", so the target path is exactly 255 characters long.
    std::string name(255 - dir.size() - 4, 'n');
    const std::string target = dir + name + ".png";
    ASSERT_EQ(target.size(), 255u);
    BmpRecipe recipe;
    ASSERT_TRUE(ConvertImageFile(writeFile("one.bmp", makeBmp(recipe)), target, "Png", 0));
    EXPECT_TRUE(fileExists(target));
}

TEST(EncodersTest, RastersWithPaddedRowsRoundTrip) {
    const std::string out = folder("raster");
    for (int bits : {1, 8, 24}) {
        Raster r;
        r.width = 13;
        r.height = 5;
        r.bitsPerPixel = bits;
        // Three bytes past the minimum stride in each row, left at 0, so writers must step by
        // stride and ignore the extra bytes.
        r.stride = Raster::minStride(r.width, bits) + 3;
        r.pixels.assign(r.stride * r.height, 0);
        r.xDpi = r.yDpi = 300;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                if (bits == 1 && (x + y) % 2)
                    r.row(y)[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                // Eight-bit rasters here have no palette, and shows expects them to decode as grey
                // levels.
                if (bits == 8) r.row(y)[x] = static_cast<std::uint8_t>(x * 19 + y);
                if (bits == 24)
                    for (int c = 0; c < 3; ++c)
                        r.row(y)[3 * x + c] = static_cast<std::uint8_t>(x * 8 + y * 4 + c * 50);
            }
        auto shows = [&](int x, int y) -> std::uint32_t {
            if (bits == 1) return (x + y) % 2 ? 0xFFFFFFu : 0u;
            if (bits == 8) return static_cast<std::uint8_t>(x * 19 + y) * 0x010101u;
            const std::uint8_t* p = r.row(y) + 3 * x;
            return std::uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
        };
        const std::string base = out + "/r" + std::to_string(bits);
        ASSERT_TRUE(writeBmp(r, base + ".Bmp"));
        ASSERT_TRUE(writePng(r, base + ".Png"));
        ASSERT_TRUE(writeTiff(r, base + ".Tif"));
        ASSERT_TRUE(writeGif(r, base + ".Gif"));
        ASSERT_TRUE(writeJpeg(r, base + ".Jpg", 95));
        for (const std::string type : {"Bmp", "Png", "Tif", "Gif", "Jpg"}) {
            const Decoded d = decodeAs(type, base + "." + type);
            ASSERT_EQ(d.width, 13) << bits << type;
            const Difference diff = compareRgb(d, shows);
            if (type == "Jpg")
                EXPECT_LT(diff.mean, 12.0) << bits;
            else
                EXPECT_EQ(diff.maximum, 0) << bits << type;
        }
    }
    // Stride 30 times 10 rows needs 300 bytes but only 299 are there. Then 300 bytes with stride
    // 20, less than the 30 that ten 24-bit pixels need. Both writers must refuse.
    Raster broken;
    broken.width = 10;
    broken.height = 10;
    broken.bitsPerPixel = 24;
    broken.stride = 30;
    broken.pixels.resize(299);
    EXPECT_FALSE(writePng(broken, out + "/broken.png"));
    broken.stride = 20;
    broken.pixels.resize(300);
    EXPECT_FALSE(writeBmp(broken, out + "/broken.bmp"));
    // Three depths times five types are 15 files, and the refused writes added none.
    EXPECT_EQ(listFolder(out).size(), 15u);
}

// Pictures large enough to be split into bands by the PNG, GIF and JPEG
// encoders come back as they went in.
TEST(EncodersTest, BandedEncodersKeepLargePicturesIntact) {
    const std::string out = folder("large");
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // A linear congruential step; next returns the top 8 bits of the new seed, 0 to 255.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    struct Case {
        int bits, width, height;
        int colours;  // palette entries used, 0 for RGB
    } cases[] = {{24, 1500, 1400, 0}, {8, 2100, 1100, 256}, {8, 1500, 1500, 9}, {1, 2500, 1000, 2}};
    // Widths of 1500 to 2500 and heights of 1000 to 1500: each case has over two million pixels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        Raster r;
        r.width = c.width;
        r.height = c.height;
        r.bitsPerPixel = c.bits;
        r.stride = Raster::minStride(r.width, c.bits);
        // Of every 97 bytes, the first 40 repeat (i / 97) & 0xFF and the rest are noise; bytes 97
        // to 136, for instance, are all 1.
        r.pixels.resize(r.stride * r.height);
        // Runs of repeated values between noise, so LZW codes of every width occur.
        for (std::size_t i = 0; i < r.pixels.size(); ++i)
            r.pixels[i] = static_cast<std::uint8_t>(i % 97 < 40 ? (i / 97) & 0xFF : next());
        if (c.bits == 8) {
            // Indexes are folded into the used colour count, 9 or 256.
            for (std::size_t i = 0; i < r.pixels.size(); ++i)
                r.pixels[i] = static_cast<std::uint8_t>(r.pixels[i] % c.colours);
            // Blue is the entry's own index, so all 256 entries differ and a wrongly decoded index
            // shows.
            for (int i = 0; i < 256; ++i)
                r.palette.push_back({static_cast<std::uint8_t>(next()),
                                     static_cast<std::uint8_t>(next()),
                                     static_cast<std::uint8_t>(i)});
        }
        auto shows = [&r](int x, int y) -> std::uint32_t {
            const std::uint8_t* p = r.row(y);
            if (r.bitsPerPixel == 24)
                return std::uint32_t(p[3 * x]) << 16 | p[3 * x + 1] << 8 | p[3 * x + 2];
            if (r.bitsPerPixel == 1) return (p[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFu : 0u;
            const auto& e = r.palette[p[x]];
            return std::uint32_t(e[0]) << 16 | e[1] << 8 | e[2];
        };
        const std::string base = out + "/big" + std::to_string(c.bits);
        ASSERT_TRUE(writePng(r, base + ".png"));
        EXPECT_EQ(compareRgb(decodePng(base + ".png"), shows).maximum, 0);
        if (c.bits != 24) {  // RGB noise would be quantised
            ASSERT_TRUE(writeGif(r, base + ".gif"));
            const Decoded gif = decodeGif(base + ".gif");
            ASSERT_EQ(gif.width, c.width);
            EXPECT_EQ(compareRgb(gif, shows).maximum, 0);
        }
        ASSERT_TRUE(writeJpeg(r, base + ".jpg", 90));
        // JPEG loses detail on noise, so only the decoded height is checked.
        EXPECT_EQ(decodeJpeg(base + ".jpg").height, c.height);
    }
}

// Degenerate shapes: a single pixel, a single row, a single column.
TEST(EncodersTest, TinyShapesRoundTrip) {
    const std::string out = folder("tiny");
    for (const auto& [w, h] :
         {std::pair{1, 1}, std::pair{1, 300}, std::pair{300, 1}, std::pair{9, 2}}) {
        for (int bits : {1, 8, 24}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " at " << bits);
            Raster r;
            r.width = w;
            r.height = h;
            r.bitsPerPixel = bits;
            r.stride = Raster::minStride(w, bits);
            r.pixels.resize(r.stride * h);
            for (std::size_t i = 0; i < r.pixels.size(); ++i)
                r.pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
            // Clears the bits after the last pixel of each row. For w = 9, w % 8 = 1 and 0xFF00 >>
            // 1 = 0x7F80, whose low byte 0x80 keeps only pixel 8; for w = 300 the mask is 0xF0.
            if (bits == 1)
                for (int y = 0; y < h; ++y)
                    r.row(y)[r.stride - 1] &=
                        static_cast<std::uint8_t>(0xFF00u >> (w % 8 ? w % 8 : 8));
            auto shows = [&r](int x, int y) -> std::uint32_t {
                const std::uint8_t* p = r.row(y);
                if (r.bitsPerPixel == 24)
                    return std::uint32_t(p[3 * x]) << 16 | p[3 * x + 1] << 8 | p[3 * x + 2];
                if (r.bitsPerPixel == 1) return (p[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFu : 0u;
                // With no palette, an 8-bit byte shows as that grey level.
                return p[x] * 0x010101u;
            };
            // One base name serves every shape and depth, so each iteration overwrites the files
            // of the last.
            const std::string base = out + "/t";
            ASSERT_TRUE(writeBmp(r, base + ".Bmp"));
            ASSERT_TRUE(writePng(r, base + ".Png"));
            ASSERT_TRUE(writeTiff(r, base + ".Tif"));
            ASSERT_TRUE(writeGif(r, base + ".Gif"));
            ASSERT_TRUE(writeJpeg(r, base + ".Jpg", 100));
            for (const std::string type : {"Bmp", "Png", "Tif", "Gif"})
                EXPECT_EQ(compareRgb(decodeAs(type, base + "." + type), shows).maximum, 0) << type;
            // Only JPEG's dimensions are checked, not its pixels.
            const Decoded jpeg = decodeAs("Jpg", base + ".Jpg");
            EXPECT_EQ(jpeg.width, w);
            EXPECT_EQ(jpeg.height, h);
        }
    }
}
