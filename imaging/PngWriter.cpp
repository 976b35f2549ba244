#include "imaging/PngBands.h"

#include "imaging/Files.h"
#include "imaging/ViewEncoders.h"

#include <algorithm>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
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

// Where a band reads its rows: the picture's format and row y's bytes.
struct RowSource {
    PixelFormat format = PixelFormat::Rgb24;
    int width = 0;
    std::function<const std::uint8_t*(int y)> at;
};

// Row y in PNG order (R, G, B for colour), into out.
void sourceRow(const RowSource& source, int y, std::uint8_t* out, std::size_t rowBytes) {
    const std::uint8_t* in = source.at(y);
    if (source.format == PixelFormat::Bgr24) {
        swapRedBlue(in, out, source.width);
    } else {
        std::memcpy(out, in, rowBytes);
        if (source.format == PixelFormat::Indexed1 && source.width % 8)
            out[rowBytes - 1] &= static_cast<std::uint8_t>(0xFF00u >> (source.width % 8));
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

// Rows of the filtered data that fill the 32 KiB dictionary of a band.
int historyRows(std::size_t lineBytes) {
    return static_cast<int>((32768 + lineBytes - 1) / lineBytes);
}

// Where the bands start, and the height last: about 1 MiB of image data
// each, the last MiB cut in eight, so that a page arriving row by row
// leaves only a small band to compress after its last row.
std::vector<int> bandStarts(int height, std::size_t lineBytes) {
    const int rowsPerBand = static_cast<int>(std::max<std::size_t>(1, (1u << 20) / lineBytes));
    const int tail = std::min(height, rowsPerBand);
    std::vector<int> starts;
    for (int y = 0; y < height - tail; y += rowsPerBand) starts.push_back(y);
    const int tailRows = std::max(1, (tail + 7) / 8);
    for (int y = height - tail; y < height; y += tailRows) starts.push_back(y);
    starts.push_back(height);
    return starts;
}

// Two ways to deflate filtered rows. On the grain of a scanned photograph
// or of paper, level 3 with twice its match search wins: the lazy matching
// of the higher levels costs twice the time and finds little, while the
// short matches it takes are worth having. On clean text and drawings,
// where filtered rows are mostly zeros with long repeats, libpng's own
// choice (level 6, lazy matching that skips short matches) is up to an
// eighth smaller, and about as fast. Sample: the clean way with a short
// search, to tell the two apart cheaply.
enum class Deflate { Grain, Clean, CleanSample };

bool startDeflate(z_stream& z, Deflate how, bool filtered) {
    if (how == Deflate::Grain) {
        if (deflateInit2(&z, 3, Z_DEFLATED, -15, 8, filtered ? Z_FILTERED : Z_DEFAULT_STRATEGY) !=
            Z_OK)
            return false;
        deflateTune(&z, 4, 6, 32, 64);
        return true;
    }
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK) return false;
    if (how == Deflate::CleanSample) deflateTune(&z, 8, 16, 258, 16);
    return true;
}

// Deflated size of every eighth row of the band each way: the band's
// character, at an eighth of the cost of trying both on the whole.
std::size_t sampleSize(Deflate how, std::vector<std::uint8_t>& sample,
                       std::vector<std::uint8_t>& out) {
    z_stream z{};
    if (!startDeflate(z, how, true)) return ~std::size_t(0);
    out.resize(deflateBound(&z, static_cast<uLong>(sample.size())) + 64);
    z.next_in = sample.data();
    z.avail_in = static_cast<uInt>(sample.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const bool ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
    const std::size_t size = out.size() - z.avail_out;
    deflateEnd(&z);
    return ok ? size : ~std::size_t(0);
}

Deflate chooseDeflate(const std::uint8_t* data, std::size_t bytes, std::size_t lineBytes) {
    std::vector<std::uint8_t> sample, out;
    for (std::size_t at = 0; at + lineBytes <= bytes; at += 8 * lineBytes)
        sample.insert(sample.end(), data + at, data + at + lineBytes);
    if (sample.empty()) return Deflate::Grain;
    const std::size_t grain = sampleSize(Deflate::Grain, sample, out);
    const std::size_t clean = sampleSize(Deflate::CleanSample, sample, out);
    return clean < grain ? Deflate::Clean : Deflate::Grain;
}

Band deflateBand(const RowSource& image, const Layout& l, int first, int last, bool final) {
    Band band;
    const std::size_t n = l.rowBytes;
    const std::size_t lineBytes = n + 1;
    // Rows before the band that fill the 32 KiB dictionary.
    const int history = std::min(first, historyRows(lineBytes));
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

    const Deflate how =
        l.adaptive ? chooseDeflate(data, band.filteredBytes, lineBytes) : Deflate::Grain;
    z_stream z{};
    if (!startDeflate(z, how, l.adaptive)) return band;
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

// Joins the deflated bands, in order, into IDAT chunks of about 1 MiB.
struct IdatWriter {
    png_structp png = nullptr;
    int bands = 0;
    std::vector<std::uint8_t> pending{0x78, 0x9C};  // the zlib header
    uLong adler = 1;

    bool add(int i, const Band& band) {
        if (!band.ok) return false;
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filteredBytes));
        pending.insert(pending.end(), band.deflated.begin(), band.deflated.end());
        if (i == bands - 1) {
            for (int k = 3; k >= 0; --k)
                pending.push_back(static_cast<std::uint8_t>(adler >> (8 * k)));
        }
        if (pending.size() >= (1u << 20) || i == bands - 1) {
            if (!writeChunk(png, "IDAT", pending.data(), pending.size())) return false;
            pending.clear();
        }
        return true;
    }
};

// libpng's structures for one file, freed with it.
struct PngFile {
    PngErrors errors;
    png_structp png = nullptr;
    png_infop info = nullptr;

    bool create(std::FILE* stream) {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, onError, onWarning);
        info = png ? png_create_info_struct(png) : nullptr;
        if (!info) return false;
        png_init_io(png, stream);
        return true;
    }
    ~PngFile() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
    std::string why(const std::string& path) const {
        return errors.message[0] ? errors.message : "Cannot write " + path;
    }
};

constexpr const char* kTooLarge = "The picture is too large for a PNG file.";

}  // namespace

WriteResult encodePng(const PixelView& image, const std::string& path) {
    WriteResult result;
    const Layout l = layoutFor(image);
    if (l.rowBytes + 1 > (1u << 30)) {
        result.message = kTooLarge;
        return result;
    }
    AtomicFile file(path);
    if (!file.open() || !file.stream()) return failed(file);
    PngFile png;
    if (!png.create(file.stream())) {
        result.message = "Out of memory.";
        return result;
    }
    bool ok = writeHeader(png.png, png.info, image, l);

    const std::size_t lineBytes = l.rowBytes + 1;
    const std::vector<int> starts = bandStarts(image.height, lineBytes);
    const int bands = static_cast<int>(starts.size()) - 1;
    const int threads = std::min(bands, threadsFor(std::int64_t(image.width) * image.height));
    const RowSource source{image.format, image.width, [&image](int y) { return image.row(y); }};
    IdatWriter idat{png.png, bands};
    int released = 0;
    // A few more bands in flight than threads.
    ok = ok && orderedPipeline<Band>(
                   bands, threads, 2 * threads,
                   [&](int i) {
                       return deflateBand(source, l, starts[i], starts[i + 1], i == bands - 1);
                   },
                   [&](int i, Band band) {
                       if (!idat.add(i, band)) return false;
                       // The bands after this one read a few rows back for their dictionary.
                       const int unused = starts[i + 1] - historyRows(lineBytes) - 1;
                       if (image.rowsDone && unused > released) {
                           image.rowsDone(released, unused);
                           released = unused;
                       }
                       return true;
                   });
    ok = ok && writeChunk(png.png, "IEND", nullptr, 0);
    if (!ok) {
        result.message = png.why(path);
        return result;
    }
    return committed(file);
}

struct BandedPng::State {
    PixelView layout;
    Layout l;
    RowSource source;
    std::vector<int> starts;
    int bands = 0;
    AtomicFile file;
    PngFile png;
    IdatWriter idat;
    bool started = false;

    std::mutex mutex;
    std::condition_variable changed;
    int available = 0;
    int nextBand = 0;
    int nextWrite = 0;
    std::vector<std::optional<Band>> done;  // deflated, not yet written
    std::vector<bool> deflated;
    int firstPending = 0;  // the first band not yet deflated
    int released = 0;      // rows before it told done
    BandedPng::RowsDone rowsDone;
    bool writing = false;
    bool failed = false;
    bool stopping = false;
    std::vector<std::thread> workers;

    explicit State(std::string path) : file(std::move(path)) {}

    void work() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] {
                return stopping || failed || nextBand >= bands || starts[nextBand + 1] <= available;
            });
            if (stopping || failed || nextBand >= bands) return;
            const int i = nextBand++;
            lock.unlock();
            Band band = deflateBand(source, l, starts[i], starts[i + 1], i == bands - 1);
            lock.lock();
            done[i] = std::move(band);
            deflated[static_cast<std::size_t>(i)] = true;
            while (firstPending < bands && deflated[static_cast<std::size_t>(firstPending)])
                ++firstPending;
            // The bands still to come read a few rows back for their
            // dictionary and their first row's filter.
            if (rowsDone) {
                const int unused = firstPending >= bands
                                       ? layout.height
                                       : starts[firstPending] - historyRows(l.rowBytes + 1) - 1;
                if (unused > released) {
                    rowsDone(released, unused);
                    released = unused;
                }
            }
            // One worker at a time writes what is ready, in order.
            if (writing) continue;
            writing = true;
            while (!failed && !stopping && nextWrite < bands && done[nextWrite]) {
                const int k = nextWrite;
                Band next = std::move(*done[k]);
                done[k].reset();
                lock.unlock();
                const bool ok = idat.add(k, next);
                lock.lock();
                ++nextWrite;
                if (!ok) failed = true;
            }
            writing = false;
            changed.notify_all();
        }
    }

    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (auto& t : workers) t.join();
        workers.clear();
    }
};

BandedPng::BandedPng(const PixelView& layout, Rows rows, std::string path, int threads,
                     RowsDone rowsDone)
    : s_(std::make_unique<State>(std::move(path))) {
    State& s = *s_;
    s.rowsDone = std::move(rowsDone);
    s.layout = layout;
    s.l = layoutFor(layout);
    if (layout.width <= 0 || layout.height <= 0 || s.l.rowBytes + 1 > (1u << 30)) return;
    if (!s.file.open() || !s.file.stream() || !s.png.create(s.file.stream()) ||
        !writeHeader(s.png.png, s.png.info, layout, s.l))
        return;
    s.source = RowSource{layout.format, layout.width, std::move(rows)};
    s.starts = bandStarts(layout.height, s.l.rowBytes + 1);
    s.bands = static_cast<int>(s.starts.size()) - 1;
    s.done.resize(static_cast<std::size_t>(s.bands));
    s.deflated.assign(static_cast<std::size_t>(s.bands), false);
    s.idat = IdatWriter{s.png.png, s.bands};
    s.started = true;
    for (int i = 0; i < std::max(1, std::min(threads, s.bands)); ++i)
        s.workers.emplace_back([&s] { s.work(); });
}

BandedPng::~BandedPng() {
    s_->stop();
}

bool BandedPng::ok() const {
    return s_->started;
}

int BandedPng::largestBand() const {
    const State& s = *s_;
    int rows = 0;
    for (int i = 0; i < s.bands; ++i) rows = std::max(rows, s.starts[i + 1] - s.starts[i]);
    return rows + historyRows(s.l.rowBytes + 1) + 1;
}

bool BandedPng::failed() const {
    std::lock_guard lock(s_->mutex);
    return s_->failed;
}

void BandedPng::rowsAvailable(int rows) {
    State& s = *s_;
    {
        std::lock_guard lock(s.mutex);
        if (rows <= s.available) return;
        s.available = rows;
        // Workers wait for the next band's rows only.
        if (s.nextBand >= s.bands || s.starts[s.nextBand + 1] > rows) return;
    }
    s.changed.notify_all();
}

WriteResult BandedPng::finish() {
    State& s = *s_;
    WriteResult result;
    if (!s.started) {
        result.message = s.l.rowBytes + 1 > (1u << 30) ? kTooLarge : s.file.error();
        result.error = s.file.errorCode();
        if (result.message.empty()) result.message = s.png.why(s.file.target());
        return result;
    }
    rowsAvailable(s.layout.height);
    {
        std::unique_lock lock(s.mutex);
        s.changed.wait(lock, [&] { return s.failed || (s.nextWrite >= s.bands && !s.writing); });
    }
    s.stop();
    if (s.failed || !writeChunk(s.png.png, "IEND", nullptr, 0)) {
        result.message = s.png.why(s.file.target());
        s.file.discard();
        return result;
    }
    return committed(s.file);
}

}  // namespace imaging
