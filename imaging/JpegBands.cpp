#include "imaging/JpegBands.h"

#include "imaging/Files.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace imaging {
namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

struct HuffTable {
    std::uint8_t bits[17] = {};
    std::uint8_t values[256] = {};
};

// DC and AC tables of luminance (0) and, in colour, chrominance (1).
struct Tables {
    HuffTable dc[2], ac[2];
};

struct Range {
    int first = 0;
    int last = 0;
};

// Only trivially destructible locals here: errors leave by longjmp.
bool compressRange(const JpegJob& job, const JpegRows& rows, Range range, bool optimize,
                   const Tables* use, bool restartEveryRow, Tables* gathered, std::uint8_t* scratch,
                   unsigned char** buffer, unsigned long* size, ErrorManager& err) {
    jpeg_compress_struct cinfo;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = static_cast<JDIMENSION>(job.width);
    cinfo.image_height = static_cast<JDIMENSION>(range.last - range.first);
    cinfo.input_components = job.grey ? 1 : 3;
    cinfo.in_color_space = job.grey ? JCS_GRAYSCALE : job.bgr ? JCS_EXT_BGR : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job.quality, TRUE);
    if (job.xDpi > 0) {
        cinfo.density_unit = 1;
        cinfo.X_density = static_cast<UINT16>(job.xDpi);
        cinfo.Y_density = static_cast<UINT16>(job.yDpi);
    }
    cinfo.optimize_coding = optimize ? TRUE : FALSE;
    if (restartEveryRow) cinfo.restart_in_rows = 1;
    const int tableCount = job.grey ? 1 : 2;
    if (use) {
        for (int i = 0; i < tableCount; ++i) {
            JHUFF_TBL* dc = jpeg_alloc_huff_table(reinterpret_cast<j_common_ptr>(&cinfo));
            JHUFF_TBL* ac = jpeg_alloc_huff_table(reinterpret_cast<j_common_ptr>(&cinfo));
            std::memcpy(dc->bits, use->dc[i].bits, 17);
            std::memcpy(dc->huffval, use->dc[i].values, 256);
            std::memcpy(ac->bits, use->ac[i].bits, 17);
            std::memcpy(ac->huffval, use->ac[i].values, 256);
            cinfo.dc_huff_tbl_ptrs[i] = dc;
            cinfo.ac_huff_tbl_ptrs[i] = ac;
        }
    }
    jpeg_start_compress(&cinfo, TRUE);
    constexpr int kBatch = 16;
    JSAMPROW batch[kBatch];
    const std::size_t scratchRow = static_cast<std::size_t>(job.width) * (job.grey ? 1 : 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = range.first + static_cast<int>(cinfo.next_scanline);
        const int n = std::min(kBatch, range.last - y);
        for (int i = 0; i < n; ++i)
            batch[i] = const_cast<JSAMPROW>(
                rows(y + i, scratch + scratchRow * static_cast<std::size_t>(i)));
        jpeg_write_scanlines(&cinfo, batch, static_cast<JDIMENSION>(n));
    }
    jpeg_finish_compress(&cinfo);
    // With optimize_coding the fitted tables are left in the table slots.
    if (gathered) {
        for (int i = 0; i < tableCount; ++i) {
            std::memcpy(gathered->dc[i].bits, cinfo.dc_huff_tbl_ptrs[i]->bits, 17);
            std::memcpy(gathered->dc[i].values, cinfo.dc_huff_tbl_ptrs[i]->huffval, 256);
            std::memcpy(gathered->ac[i].bits, cinfo.ac_huff_tbl_ptrs[i]->bits, 17);
            std::memcpy(gathered->ac[i].values, cinfo.ac_huff_tbl_ptrs[i]->huffval, 256);
        }
    }
    jpeg_destroy_compress(&cinfo);
    return true;
}

// The band's first-pass JPEG again with the shared tables: its quantised
// coefficients are those the pixels give, so the bytes are those of
// compressing the pixels with the shared tables, and the rows need not be
// kept for it. Only trivially destructible locals here: errors leave by
// longjmp.
bool transcodeBand(const JpegJob& job, const std::vector<std::uint8_t>& first, const Tables& use,
                   unsigned char** buffer, unsigned long* size, ErrorManager& err) {
    jpeg_decompress_struct in;
    jpeg_compress_struct out;
    in.err = jpeg_std_error(&err.pub);
    out.err = &err.pub;
    err.pub.error_exit = onError;
    bool created = false;
    if (setjmp(err.jump)) {
        if (created) jpeg_destroy_compress(&out);
        jpeg_destroy_decompress(&in);
        return false;
    }
    jpeg_create_decompress(&in);
    jpeg_create_compress(&out);
    created = true;
    jpeg_mem_src(&in, first.data(), static_cast<unsigned long>(first.size()));
    jpeg_read_header(&in, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);
    jpeg_copy_critical_parameters(&in, &out);
    jpeg_mem_dest(&out, buffer, size);
    if (job.xDpi > 0) {
        out.density_unit = 1;
        out.X_density = static_cast<UINT16>(job.xDpi);
        out.Y_density = static_cast<UINT16>(job.yDpi);
    }
    out.optimize_coding = FALSE;
    out.restart_in_rows = 1;
    const int tableCount = job.grey ? 1 : 2;
    for (int i = 0; i < tableCount; ++i) {
        JHUFF_TBL* dc = jpeg_alloc_huff_table(reinterpret_cast<j_common_ptr>(&out));
        JHUFF_TBL* ac = jpeg_alloc_huff_table(reinterpret_cast<j_common_ptr>(&out));
        std::memcpy(dc->bits, use.dc[i].bits, 17);
        std::memcpy(dc->huffval, use.dc[i].values, 256);
        std::memcpy(ac->bits, use.ac[i].bits, 17);
        std::memcpy(ac->huffval, use.ac[i].values, 256);
        out.dc_huff_tbl_ptrs[i] = dc;
        out.ac_huff_tbl_ptrs[i] = ac;
    }
    jpeg_write_coefficients(&out, coefficients);
    jpeg_finish_compress(&out);
    jpeg_finish_decompress(&in);
    jpeg_destroy_compress(&out);
    jpeg_destroy_decompress(&in);
    return true;
}

bool transcodeInto(const JpegJob& job, const std::vector<std::uint8_t>& first, const Tables& use,
                   std::vector<std::uint8_t>& out, std::string& message) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ErrorManager err{};
    const bool ok = transcodeBand(job, first, use, &buffer, &size, err);
    if (ok) out.assign(buffer, buffer + size);
    std::free(buffer);
    if (!ok) message = err.message;
    return ok;
}

bool compressInto(const JpegJob& job, const JpegRows& rows, Range range, bool optimize,
                  const Tables* use, bool restartEveryRow, Tables* gathered,
                  std::vector<std::uint8_t>& out, std::string& message) {
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(job.width) * 3 * 16);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ErrorManager err{};
    const bool ok = compressRange(job, rows, range, optimize, use, restartEveryRow, gathered,
                                  scratch.data(), &buffer, &size, err);
    if (ok) out.assign(buffer, buffer + size);
    std::free(buffer);
    if (!ok) message = err.message;
    return ok;
}

// Huffman code lengths limited to 16 bits from symbol frequencies (the
// procedure of the JPEG standard, annex K.2).
HuffTable optimalTable(std::vector<std::uint64_t> freq) {
    freq.resize(257);
    freq[256] = 1;  // reserves one code point, so no code is all ones
    int codeSize[257] = {};
    int others[257];
    std::fill(std::begin(others), std::end(others), -1);
    for (;;) {
        int c1 = -1, c2 = -1;
        std::uint64_t v = ~std::uint64_t(0);
        for (int i = 0; i <= 256; ++i)
            if (freq[static_cast<std::size_t>(i)] && freq[static_cast<std::size_t>(i)] <= v)
                v = freq[static_cast<std::size_t>(i)], c1 = i;
        v = ~std::uint64_t(0);
        for (int i = 0; i <= 256; ++i)
            if (freq[static_cast<std::size_t>(i)] && freq[static_cast<std::size_t>(i)] <= v &&
                i != c1)
                v = freq[static_cast<std::size_t>(i)], c2 = i;
        if (c2 < 0) break;
        freq[static_cast<std::size_t>(c1)] += freq[static_cast<std::size_t>(c2)];
        freq[static_cast<std::size_t>(c2)] = 0;
        ++codeSize[c1];
        while (others[c1] >= 0) ++codeSize[c1 = others[c1]];
        others[c1] = c2;
        ++codeSize[c2];
        while (others[c2] >= 0) ++codeSize[c2 = others[c2]];
    }
    int bits[33] = {};
    for (int i = 0; i <= 256; ++i)
        if (codeSize[i]) ++bits[std::min(codeSize[i], 32)];
    for (int i = 32; i > 16; --i) {
        while (bits[i] > 0) {
            int j = i - 2;
            while (bits[j] == 0) --j;
            bits[i] -= 2;
            bits[i - 1] += 1;
            bits[j + 1] += 2;
            bits[j] -= 1;
        }
    }
    int i = 16;
    while (bits[i] == 0) --i;
    bits[i] -= 1;  // drop the reserved code point
    HuffTable table;
    for (int k = 1; k <= 16; ++k) table.bits[k] = static_cast<std::uint8_t>(bits[k]);
    int p = 0;
    for (int len = 1; len <= 32; ++len)
        for (int s = 0; s < 256; ++s)
            if (codeSize[s] == len) table.values[p++] = static_cast<std::uint8_t>(s);
    return table;
}

// Frequencies estimated from a band's fitted table: a code of length L
// stands for about 2^-L of the band's symbols.
void addEstimate(std::vector<std::uint64_t>& freq, const HuffTable& t, int weight) {
    int p = 0;
    for (int len = 1; len <= 16; ++len)
        for (int k = 0; k < t.bits[len]; ++k)
            freq[t.values[p++]] += static_cast<std::uint64_t>(weight) << (16 - len);
}

// Bands are weighed by their compressed size, which follows the number of
// symbols they hold far better than their height does.
Tables mergeTables(const std::vector<Tables>& bands, const std::vector<std::size_t>& sizes,
                   int count) {
    Tables merged;
    for (int i = 0; i < count; ++i) {
        std::vector<std::uint64_t> dc(256, 0), ac(256, 0);
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const int weight = static_cast<int>(std::min<std::size_t>(sizes[b], 1u << 30) / 64 + 1);
            addEstimate(dc, bands[b].dc[i], weight);
            addEstimate(ac, bands[b].ac[i], weight);
        }
        // Every symbol that 8-bit data can produce keeps a code, so an
        // estimate can never leave a needed one out.
        for (int s = 0; s <= 11; ++s)
            dc[static_cast<std::size_t>(s)] =
                std::max<std::uint64_t>(dc[static_cast<std::size_t>(s)], 1);
        ac[0x00] = std::max<std::uint64_t>(ac[0x00], 1);
        ac[0xF0] = std::max<std::uint64_t>(ac[0xF0], 1);
        for (int run = 0; run < 16; ++run)
            for (int size = 1; size <= 10; ++size)
                ac[static_cast<std::size_t>(run << 4 | size)] =
                    std::max<std::uint64_t>(ac[static_cast<std::size_t>(run << 4 | size)], 1);
        merged.dc[i] = optimalTable(dc);
        merged.ac[i] = optimalTable(ac);
    }
    return merged;
}

// Where the entropy-coded data of a JPEG made by libjpeg starts, and the
// offset of its frame header.
bool findScan(const std::vector<std::uint8_t>& jpeg, std::size_t& data, std::size_t& frame) {
    std::size_t i = 2;
    frame = 0;
    while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF) {
        const std::uint8_t marker = jpeg[i + 1];
        const std::size_t length = std::size_t(jpeg[i + 2]) << 8 | jpeg[i + 3];
        if (marker == 0xC0) frame = i;
        if (marker == 0xDA) {
            data = i + 2 + length;
            return frame != 0 && data <= jpeg.size();
        }
        i += 2 + length;
    }
    return false;
}

}  // namespace

struct BandedJpeg::Band {
    int first = 0;
    int last = 0;
    Tables fitted;
    std::size_t fittedSize = 0;      // compressed size with its own tables
    std::vector<std::uint8_t> data;  // the band as a JPEG
    std::string error;
    bool fit = false;  // the shared tables are fitted to it
    bool ok = false;
};

struct BandedJpeg::SharedTables {
    Tables tables;
};

bool compressWhole(const JpegJob& job, const JpegRows& rows, bool optimize,
                   std::vector<std::uint8_t>& out, std::string& message) {
    return compressInto(job, rows, Range{0, job.height}, optimize, nullptr, false, nullptr, out,
                        message);
}

bool compressBanded(const JpegJob& job, const JpegRows& rows, int threads,
                    const std::function<void(int, int)>& rowsDone, std::vector<std::uint8_t>& out,
                    std::string& message) {
    BandedJpeg jpeg(job, rows, threads, rowsDone);
    jpeg.rowsAvailable(job.height);
    return jpeg.finish(out, message);
}

BandedJpeg::BandedJpeg(const JpegJob& job, JpegRows rows, int threads,
                       std::function<void(int, int)> rowsDone)
    : job_(job),
      rows_(std::move(rows)),
      rowsDone_(std::move(rowsDone)),
      threads_(std::max(1, threads)) {
    // Bands of whole MCU rows (16 lines covers grey and 2x2 subsampled colour).
    // The tables are fitted to all but about the last eighth; the bands there
    // are short and compressed once, with those tables, as soon as their rows
    // are in, so a picture that arrives row by row leaves one short band to
    // compress after its last row.
    int head = (job.height - job.height / 8) / 16 * 16;
    if (head <= 0) head = job.height;
    const int step = std::max(64, (head / (4 * threads_) + 15) / 16 * 16);
    for (int y = 0; y < job.height;) {
        Band band;
        band.fit = y < head;
        band.first = y;
        band.last = band.fit ? std::min(head, y + step) : std::min(job.height, y + kTailBand);
        if (band.fit) ++fitCount_;
        y = band.last;
        bands_.push_back(std::move(band));
    }
    const int workers = std::min(threads_, static_cast<int>(bands_.size()));
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

BandedJpeg::~BandedJpeg() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& t : workers_)
        if (t.joinable()) t.join();
}

void BandedJpeg::rowsAvailable(int rows) {
    {
        std::lock_guard lock(mutex_);
        if (rows <= available_) return;
        available_ = std::min(rows, job_.height);
        // Only wake the workers when a band has become whole.
        if (!fitReady() && !encodeReady()) return;
    }
    changed_.notify_all();
}

int BandedJpeg::largestBand() const {
    int rows = 0;
    for (const Band& band : bands_) rows = std::max(rows, band.last - band.first);
    return rows;
}

bool BandedJpeg::failed() {
    std::lock_guard lock(mutex_);
    return failed_;
}

bool BandedJpeg::fitReady() const {
    return nextFit_ < fitCount_ && bands_[nextFit_].last <= available_;
}

bool BandedJpeg::encodeReady() const {
    return shared_ && nextEncode_ < bands_.size() && bands_[nextEncode_].last <= available_;
}

// On the workers: the first pass of the fitted bands (each with tables fitted
// to it; only the tables and the compressed size are kept), the tables they
// share, then every band with those tables, each as soon as its rows are in.
void BandedJpeg::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] {
            return stopping_ || failed_ || fitReady() || encodeReady() ||
                   nextEncode_ >= bands_.size();
        });
        if (stopping_ || failed_ || (!fitReady() && !encodeReady())) return;
        const bool fit = fitReady();
        const std::size_t b = fit ? nextFit_++ : nextEncode_++;
        lock.unlock();
        Band& band = bands_[b];
        if (fit) {
            // The first pass's JPEG is kept for the second: its rows are not.
            band.ok = compressInto(job_, rows_, Range{band.first, band.last}, true, nullptr, true,
                                   &band.fitted, band.data, band.error);
            band.fittedSize = band.data.size();
            if (rowsDone_) rowsDone_(band.first, band.last);
        } else if (band.fit) {
            std::vector<std::uint8_t> first = std::move(band.data);
            band.ok = transcodeInto(job_, first, shared_->tables, band.data, band.error);
        } else {
            band.ok = compressInto(job_, rows_, Range{band.first, band.last}, false,
                                   &shared_->tables, true, nullptr, band.data, band.error);
            if (rowsDone_) rowsDone_(band.first, band.last);
        }
        lock.lock();
        if (!band.ok) failed_ = true;
        if (fit && ++fitted_ == fitCount_ && !failed_) {
            std::vector<Tables> tables;
            std::vector<std::size_t> sizes;
            for (std::size_t i = 0; i < fitCount_; ++i) {
                tables.push_back(bands_[i].fitted);
                sizes.push_back(bands_[i].fittedSize);
            }
            lock.unlock();
            auto shared = std::make_unique<SharedTables>();
            shared->tables = mergeTables(tables, sizes, job_.grey ? 1 : 2);
            lock.lock();
            shared_ = std::move(shared);
        }
        if (!fit) ++encoded_;
        changed_.notify_all();
    }
}

bool BandedJpeg::finish(std::vector<std::uint8_t>& out, std::string& message) {
    rowsAvailable(job_.height);
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return failed_ || encoded_ == bands_.size(); });
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& t : workers_) t.join();
    workers_.clear();
    for (const Band& band : bands_)
        if (!band.ok) return message = band.error, false;
    const int count = static_cast<int>(bands_.size());

    // Join: the first band's headers with the full height, then each band's
    // scan data, restart markers numbered on across the bands.
    std::size_t total = 0;
    for (const Band& band : bands_) total += band.data.size();
    out.clear();
    out.reserve(total);
    unsigned restart = 0;
    for (int b = 0; b < count; ++b) {
        std::vector<std::uint8_t>& piece = bands_[static_cast<std::size_t>(b)].data;
        std::size_t data = 0, frame = 0;
        if (!findScan(piece, data, frame)) return message = "JPEG band without a scan", false;
        if (b == 0) {
            out.assign(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(data));
            out[frame + 5] = static_cast<std::uint8_t>(job_.height >> 8);
            out[frame + 6] = static_cast<std::uint8_t>(job_.height);
        } else {
            out.push_back(0xFF);
            out.push_back(static_cast<std::uint8_t>(0xD0 | (restart++ & 7)));
        }
        // Up to the end-of-image marker; each band's restart markers are
        // numbered on. In coded data 0xFF is followed by 0 or a marker.
        const std::uint8_t* at = piece.data() + data;
        const std::uint8_t* const end = piece.data() + piece.size() - 2;
        while (at < end) {
            const auto* ff = static_cast<const std::uint8_t*>(
                std::memchr(at, 0xFF, static_cast<std::size_t>(end - at)));
            const std::uint8_t* stop = ff && ff + 1 < end ? ff + 1 : end;
            out.insert(out.end(), at, stop);
            at = stop;
            if (stop == end) break;
            if ((*at & 0xF8) == 0xD0) {
                out.push_back(static_cast<std::uint8_t>(0xD0 | (restart++ & 7)));
                ++at;
            }
        }
        piece = {};
    }
    out.push_back(0xFF);
    out.push_back(0xD9);
    return true;
}

}  // namespace imaging
