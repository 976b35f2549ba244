#include "imaging/AtomicFile.h"
#include "imaging/Parallel.h"
#include "imaging/ViewEncoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <png.h>
#include <zlib.h>

namespace imaging {
namespace {

// libpng frames the file (signature, header, palette, resolution, chunk
// CRCs); the image data is filtered and deflated here in bands on several
// threads, each band a run of deflate blocks primed with the 32 KiB that
// precede it, so the result is one ordinary zlib stream.

struct Layout {
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    std::size_t rowBytes = 0;  // without the filter byte
    int pixelBytes = 3;        // distance to the corresponding byte of the previous pixel
    bool adaptive = true;      // choose a filter per row; else filter None
};

Layout layoutFor(const PixelView& image) {
    Layout l;
    l.rowBytes = image.rowBytes();
    if (image.indexed()) {
        l.bitDepth = image.format == PixelFormat::Indexed1 ? 1 : 8;
        l.colourType = image.greyPalette() ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE;
        l.pixelBytes = 1;
        // Filters help neither palette indices nor packed bits.
        l.adaptive = l.colourType == PNG_COLOR_TYPE_GRAY && l.bitDepth == 8;
    }
    return l;
}

// Row y in PNG order (R, G, B for colour), into out.
void sourceRow(const PixelView& image, int y, std::uint8_t* out, std::size_t rowBytes) {
    if (image.format == PixelFormat::Bgr24) {
        expandRgbRow(image, y, out);
    } else {
        std::memcpy(out, image.row(y), rowBytes);
        if (image.format == PixelFormat::Indexed1 && image.width % 8)
            out[rowBytes - 1] &= static_cast<std::uint8_t>(0xFF00u >> (image.width % 8));
    }
}

std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Filters one row (cur, with prev the row above or zeros) into out: the
// filter type byte and rowBytes filtered bytes; picks the filter whose output
// has the smallest sum of absolute signed values, as libpng does.
void filterRow(const std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, int bpp,
               bool adaptive, std::uint8_t* out, std::vector<std::uint8_t>& trial) {
    if (!adaptive) {
        out[0] = 0;
        std::memcpy(out + 1, cur, n);
        return;
    }
    trial.resize(5 * n);
    std::uint8_t* f[5] = {trial.data(), trial.data() + n, trial.data() + 2 * n,
                          trial.data() + 3 * n, trial.data() + 4 * n};
    const auto b = static_cast<std::size_t>(bpp);
    for (std::size_t i = 0; i < n; ++i) {
        const int x = cur[i];
        const int a = i >= b ? cur[i - b] : 0;
        const int up = prev[i];
        const int c = i >= b ? prev[i - b] : 0;
        f[0][i] = static_cast<std::uint8_t>(x);
        f[1][i] = static_cast<std::uint8_t>(x - a);
        f[2][i] = static_cast<std::uint8_t>(x - up);
        f[3][i] = static_cast<std::uint8_t>(x - ((a + up) >> 1));
        f[4][i] = static_cast<std::uint8_t>(x - paeth(a, up, c));
    }
    int best = 0;
    std::uint64_t bestSum = ~std::uint64_t(0);
    for (int k = 0; k < 5; ++k) {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += static_cast<std::uint64_t>(std::abs(static_cast<std::int8_t>(f[k][i])));
        if (sum < bestSum) bestSum = sum, best = k;
    }
    out[0] = static_cast<std::uint8_t>(best);
    std::memcpy(out + 1, f[best], n);
}

struct Band {
    std::vector<std::uint8_t> deflated;
    uLong adler = 1;
    std::size_t filteredBytes = 0;
    bool ok = false;
};

Band deflateBand(const PixelView& image, const Layout& l, int first, int last, bool final) {
    Band band;
    const std::size_t n = l.rowBytes;
    const std::size_t lineBytes = n + 1;
    // Rows before the band that fill the 32 KiB dictionary.
    const int history =
        first == 0
            ? 0
            : static_cast<int>(std::min<std::size_t>(first, (32768 + lineBytes - 1) / lineBytes));
    const int from = first - history;
    std::vector<std::uint8_t> filtered(lineBytes * static_cast<std::size_t>(last - from));
    std::vector<std::uint8_t> prev(n, 0), cur(n), trial;
    if (from > 0) sourceRow(image, from - 1, prev.data(), n);
    for (int y = from; y < last; ++y) {
        sourceRow(image, y, cur.data(), n);
        filterRow(cur.data(), prev.data(), n, l.pixelBytes, l.adaptive,
                  filtered.data() + lineBytes * static_cast<std::size_t>(y - from), trial);
        std::swap(prev, cur);
    }
    const std::uint8_t* data = filtered.data() + lineBytes * static_cast<std::size_t>(history);
    band.filteredBytes = lineBytes * static_cast<std::size_t>(last - first);
    band.adler = adler32(1, data, static_cast<uInt>(band.filteredBytes));

    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, l.adaptive ? Z_FILTERED : Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return band;
    if (history > 0) {
        const std::size_t dict =
            std::min<std::size_t>(32768, lineBytes * static_cast<std::size_t>(history));
        deflateSetDictionary(&z, data - dict, static_cast<uInt>(dict));
    }
    band.deflated.resize(deflateBound(&z, static_cast<uLong>(band.filteredBytes)) + 64);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(band.filteredBytes);
    z.next_out = band.deflated.data();
    z.avail_out = static_cast<uInt>(band.deflated.size());
    // A band that is not the last ends on a byte boundary in a non-final block.
    const int status = deflate(&z, final ? Z_FINISH : Z_SYNC_FLUSH);
    band.ok = final ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0;
    band.deflated.resize(band.deflated.size() - z.avail_out);
    deflateEnd(&z);
    return band;
}

struct PngErrors {
    char message[200] = "";
};

void onError(png_structp png, png_const_charp text) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    std::snprintf(errors->message, sizeof errors->message, "%s", text);
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

// Only trivially destructible locals here: it may be left by longjmp.
bool writeHeader(png_structp png, png_infop info, const PixelView& image, const Layout& l) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), l.bitDepth, l.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (l.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color colours[256];
        for (int i = 0; i < image.paletteSize; ++i) {
            const Rgb& c = image.palette[static_cast<std::size_t>(i)];
            colours[i] = png_color{c[0], c[1], c[2]};
        }
        png_set_PLTE(png, info, colours, image.paletteSize);
    }
    if (image.xDpi > 0 && image.yDpi > 0) {
        png_set_pHYs(png, info, static_cast<png_uint_32>(image.xDpi / 0.0254 + 0.5),
                     static_cast<png_uint_32>(image.yDpi / 0.0254 + 0.5), PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    return true;
}

bool writeChunk(png_structp png, const char* name, const std::uint8_t* data, std::size_t size) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_chunk(png, reinterpret_cast<png_const_bytep>(name), data, size);
    return true;
}

}  // namespace

WriteResult encodePng(const PixelView& image, const std::string& path) {
    WriteResult result;
    const Layout l = layoutFor(image);
    if (l.rowBytes + 1 > (1u << 30)) {
        result.message = "The picture is too large for a PNG file.";
        return result;
    }
    AtomicFile file(path);
    if (!file.open() || !file.stream()) {
        result.message = file.error();
        return result;
    }
    PngErrors errors;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        result.message = "Out of memory.";
        return result;
    }
    png_init_io(png, file.stream());
    bool ok = writeHeader(png, info, image, l);

    // Bands of about 1 MiB of image data; a few more in flight than threads.
    const std::size_t lineBytes = l.rowBytes + 1;
    const int rowsPerBand = static_cast<int>(std::max<std::size_t>(1, (1u << 20) / lineBytes));
    const int bands = (image.height + rowsPerBand - 1) / rowsPerBand;
    const int threads = std::min(bands, threadsFor(std::int64_t(image.width) * image.height));
    static constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x9C};
    std::vector<std::uint8_t> pending(kZlibHeader, kZlibHeader + 2);
    uLong adler = 1;
    ok = ok && orderedPipeline<Band>(
                   bands, threads, 2 * threads,
                   [&](int i) {
                       const int first = i * rowsPerBand;
                       const int last = std::min(image.height, first + rowsPerBand);
                       return deflateBand(image, l, first, last, i == bands - 1);
                   },
                   [&](int i, Band band) {
                       if (!band.ok) return false;
                       adler = adler32_combine(adler, band.adler,
                                               static_cast<z_off_t>(band.filteredBytes));
                       pending.insert(pending.end(), band.deflated.begin(), band.deflated.end());
                       if (i == bands - 1) {
                           for (int k = 3; k >= 0; --k)
                               pending.push_back(static_cast<std::uint8_t>(adler >> (8 * k)));
                       }
                       // IDAT chunks of at most 1 MiB.
                       if (pending.size() >= (1u << 20) || i == bands - 1) {
                           if (!writeChunk(png, "IDAT", pending.data(), pending.size()))
                               return false;
                           pending.clear();
                       }
                       if (image.rowsDone) {
                           // The next band still reads a few rows back for its dictionary.
                           const int done = std::max(0, i * rowsPerBand - 64);
                           image.rowsDone(std::max(0, done - rowsPerBand), done);
                       }
                       return true;
                   });
    ok = ok && writeChunk(png, "IEND", nullptr, 0);
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        result.message = errors.message[0] ? errors.message : "Cannot write " + path;
        return result;
    }
    return committed(file);
}

}  // namespace imaging
