/*
 * Helpers the imaging tests share. makeBmp builds a BMP file in memory from a recipe, and the file
 * helpers move bytes to and from the sandbox. The decoders turn JPEG, PNG, GIF, TIFF and PNM data
 * back into a Decoded buffer of top-down, row-major samples, and return a default Decoded when the
 * file cannot be opened or read, so tests can check dimensions before samples. run and haveProgram
 * go through the shell with popen, and compareRgb measures how far a decoded picture lies from
 * expected pixel values.
 */
#include "TestImages.h"

#include "Sandbox.h"

#include <sys/wait.h>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace imagingtest {

// Stores v little-endian at byte offset at, so 0x12345678 becomes 78 56 34 12; b must already hold
// at + 4 bytes.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

Bytes makeBmp(const BmpRecipe& s) {
    // Each stored row is padded to a multiple of 4 bytes: width 5 at 4 bits is 20 bits, and (20 +
    // 31) / 32 * 4 gives 4 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(s.width) * s.bitsPerPixel + 31) / 32 * 4;
    // Pixels follow the 14-byte file header, the 40-byte info header and 4 bytes per palette
    // entry, so three palette colours put them at offset 66.
    const std::size_t offset = 54 + 4 * s.palette.size();
    // The buffer starts zeroed because the 1- and 4-bit cases OR bits in, and row padding must
    // stay zero.
    Bytes b(offset + rowBytes * s.height, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    put32(b, 10, static_cast<std::uint32_t>(offset));
    put32(b, 14, 40);
    put32(b, 18, static_cast<std::uint32_t>(s.width));
    put32(b, 22, static_cast<std::uint32_t>(s.height));
    // Plane count, which the format sets to 1.
    b[26] = 1;
    b[28] = static_cast<std::uint8_t>(s.bitsPerPixel);
    put32(b, 30, s.compression);
    put32(b, 38, static_cast<std::uint32_t>(s.xPelsPerMeter));
    put32(b, 42, static_cast<std::uint32_t>(s.yPelsPerMeter));
    put32(b, 46, static_cast<std::uint32_t>(s.declaredColours));
    // Each palette entry is written blue, green, red with its fourth byte left zero, so palette[i]
    // is read as 0xRRGGBB.
    for (std::size_t i = 0; i < s.palette.size(); ++i) {
        b[54 + 4 * i] = static_cast<std::uint8_t>(s.palette[i]);
        b[55 + 4 * i] = static_cast<std::uint8_t>(s.palette[i] >> 8);
        b[56 + 4 * i] = static_cast<std::uint8_t>(s.palette[i] >> 16);
    }
    for (int y = 0; y < s.height; ++y) {
        // A positive height means bottom-up storage, so recipe row y lands in stored row height -
        // 1 - y.
        std::uint8_t* row = b.data() + offset + rowBytes * (s.height - 1 - y);
        for (int x = 0; x < s.width; ++x) {
            const std::uint32_t v = s.pixel(x, y);
            switch (s.bitsPerPixel) {
                case 1:
                    // The leftmost pixel takes the most significant bit of its byte.
                    row[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8));
                    break;
                case 4:
                    // An even x goes in the high nibble, an odd x in the low one.
                    row[x / 2] |= static_cast<std::uint8_t>((v & 15) << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[x] = static_cast<std::uint8_t>(v);
                    break;
                case 24:
                    // 24-bit pixels are stored blue first, taken from the low byte of v.
                    row[3 * x] = static_cast<std::uint8_t>(v);
                    row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                    row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
                    break;
                // Any other depth leaves its rows zero.
                default:
                    break;
            }
        }
    }
    return b;
}

std::string writeFile(const std::string& name, const Bytes& bytes) {
    // Only a name whose first character is '/' is used as given; any other name is placed in the
    // sandbox.
    const std::string path = name.find('/') == 0 ? name : sandboxPath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a file that cannot be opened gives empty bytes.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    // Names come in the order the directory iterator gives, which the standard leaves unspecified;
    // a missing folder throws.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

std::uint32_t Decoded::rgb(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * channels;
    // A grey sample is repeated into all three channels: 0x80 * 0x010101 gives 0x808080.
    if (channels == 1) return samples[i] * 0x010101u;
    // Packs the first three samples as 0xRRGGBB; any further channel is ignored.
    return std::uint32_t(samples[i]) << 16 | std::uint32_t(samples[i + 1]) << 8 | samples[i + 2];
}

namespace {

// Keeps the jump buffer beside the libjpeg state so the error handler can reach it through
// client_data.
struct JpegReader {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg's error_exit must not return; jumping back to the setjmp of the running read turns any
// decode error into a false result.
void onJpegError(j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegReader*>(c->client_data)->jump, 1);
}

// The setjmp functions hold only trivially destructible locals.
bool readJpegHeader(JpegReader& r, std::FILE* f) {
    // setjmp returns 0 on the first pass and nonzero only after onJpegError jumps here.
    if (setjmp(r.jump)) return false;
    jpeg_stdio_src(&r.cinfo, f);
    jpeg_read_header(&r.cinfo, TRUE);
    // Starting decompression sets output_width, output_height and output_components, which
    // decodeJpeg reads next.
    jpeg_start_decompress(&r.cinfo);
    return true;
}

bool readJpegPixels(JpegReader& r, std::uint8_t* out) {
    if (setjmp(r.jump)) return false;
    const std::size_t rowBytes = std::size_t(r.cinfo.output_width) * r.cinfo.output_components;
    // Reads one scanline at a time straight into its place in out, indexed by output_scanline,
    // which libjpeg advances.
    while (r.cinfo.output_scanline < r.cinfo.output_height) {
        JSAMPROW row = out + rowBytes * r.cinfo.output_scanline;
        jpeg_read_scanlines(&r.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&r.cinfo);
    return true;
}

}  // namespace

Decoded decodeJpeg(const std::string& path) {
    Decoded d;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return d;
    JpegReader r;
    r.cinfo.err = jpeg_std_error(&r.pub);
    r.pub.error_exit = onJpegError;
    jpeg_create_decompress(&r.cinfo);
    // Lets onJpegError find this reader.
    r.cinfo.client_data = &r;
    if (readJpegHeader(r, f)) {
        d.width = static_cast<int>(r.cinfo.output_width);
        d.height = static_cast<int>(r.cinfo.output_height);
        d.channels = r.cinfo.output_components;
        d.samples.resize(static_cast<std::size_t>(d.width) * d.height * d.channels);
        // A failure partway drops the dimensions and any partial samples together.
        if (!readJpegPixels(r, d.samples.data())) d = Decoded{};
    }
    // Runs on the success and failure paths alike.
    jpeg_destroy_decompress(&r.cinfo);
    std::fclose(f);
    return d;
}

Decoded decodePng(const std::string& path) {
    Decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return d;
    // Asking for RGB makes libpng convert grey and palette files to three samples per pixel.
    image.format = PNG_FORMAT_RGB;
    Bytes buffer(PNG_IMAGE_SIZE(image));
    // A row stride of 0 lets libpng use the tight default stride of width * 3.
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) return d;
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    d.channels = 3;
    d.samples = std::move(buffer);
    return d;
}

Decoded decodeGif(const std::string& path) {
    Decoded d;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return d;
    // Only the first frame is decoded.
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        DGifCloseFile(gif, &error);
        return d;
    }
    const SavedImage& frame = gif->SavedImages[0];
    // A frame's own colour map wins over the file's global one.
    const ColorMapObject* map =
        frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    d.width = frame.ImageDesc.Width;
    d.height = frame.ImageDesc.Height;
    d.channels = 3;
    d.samples.resize(static_cast<std::size_t>(d.width) * d.height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(d.width) * d.height; ++i) {
        // The modulo keeps an index beyond the map's size inside it.
        const GifColorType c = map->Colors[frame.RasterBits[i] % map->ColorCount];
        d.samples[3 * i] = c.Red;
        d.samples[3 * i + 1] = c.Green;
        d.samples[3 * i + 2] = c.Blue;
    }
    DGifCloseFile(gif, &error);
    return d;
}

Decoded decodeTiff(const std::string& path) {
    Decoded d;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return d;
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(w) * h);
    // Top-left orientation gives rows top-down like the other decoders; on failure width and
    // height stay unset.
    if (w && h && TIFFReadRGBAImageOriented(tif, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0)) {
        d.width = static_cast<int>(w);
        d.height = static_cast<int>(h);
        d.channels = 3;
        d.samples.resize(rgba.size() * 3);
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            // Alpha in each packed pixel is dropped.
            d.samples[3 * i] = static_cast<std::uint8_t>(TIFFGetR(rgba[i]));
            d.samples[3 * i + 1] = static_cast<std::uint8_t>(TIFFGetG(rgba[i]));
            d.samples[3 * i + 2] = static_cast<std::uint8_t>(TIFFGetB(rgba[i]));
        }
    }
    TIFFClose(tif);
    return d;
}

Decoded decodePnm(const Bytes& data) {
    Decoded d;
    // P4 (bits), P5 (grey) or P6 (RGB); header fields separated by white space.
    std::size_t pos = 0;
    // Skips white space, then gathers the following run of non-space bytes as one field.
    auto token = [&]() {
        while (pos < data.size() && std::isspace(data[pos])) ++pos;
        std::string t;
        while (pos < data.size() && !std::isspace(data[pos])) t += static_cast<char>(data[pos++]);
        return t;
    };
    const std::string magic = token();
    if (magic != "P4" && magic != "P5" && magic != "P6") return d;
    const int w = std::atoi(token().c_str());
    const int h = std::atoi(token().c_str());
    // P5 and P6 carry a maximum sample value; P4 does not.
    if (magic != "P4") token();  // maximum value
    // Steps over the single white-space byte that ends the header.
    ++pos;
    d.channels = magic == "P6" ? 3 : 1;
    d.samples.resize(static_cast<std::size_t>(w) * h * d.channels);
    if (magic == "P4") {
        // P4 rows are padded to whole bytes: width 10 takes 2 bytes.
        const std::size_t rowBytes = (w + 7) / 8;
        if (data.size() < pos + rowBytes * h) return Decoded{};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                d.samples[static_cast<std::size_t>(y) * w + x] =
                    (data[pos + rowBytes * y + x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
    } else {
        // Data shorter than the header promises gives a default Decoded rather than a read past
        // its end.
        if (data.size() < pos + d.samples.size()) return Decoded{};
        std::copy(data.begin() + static_cast<std::ptrdiff_t>(pos),
                  data.begin() + static_cast<std::ptrdiff_t>(pos + d.samples.size()),
                  d.samples.begin());
    }
    d.width = w;
    d.height = h;
    return d;
}

Run run(const std::string& command) {
    Run r;
    // The command runs in the shell and only standard output is captured, which is why callers
    // append 2>&1.
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    const int status = ::pclose(p);
    // The exit code when the command exited normally, -1 when it ended otherwise, such as by a
    // signal.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool haveProgram(const std::string& name) {
    // command -v succeeds only when the name resolves to something runnable.
    return run("command -v " + name + " >/dev/null 2>&1").status == 0;
}

Difference compareRgb(const Decoded& got, const std::function<std::uint32_t(int, int)>& expected) {
    Difference diff;
    double sum = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            // The loop follows got's size; expected is asked for every one of those pixels.
            const std::uint32_t a = got.rgb(x, y), b = expected(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                // Compares channel by channel, blue at shift 0 and red at shift 16.
                const int d = std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
                diff.maximum = std::max(diff.maximum, d);
                sum += d;
            }
        }
    // The mean is over width * height * 3 samples: a 2 x 1 picture with differences summing to 12
    // gives 12 / 6 = 2. Zero width gives 0.
    diff.mean = got.width ? sum / (3.0 * got.width * got.height) : 0;
    return diff;
}

}  // namespace imagingtest
