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
                   const Tables* use, bool restartEveryRow, std::uint8_t* scratch,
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
                  const Tables* use, bool restartEveryRow, std::vector<std::uint8_t>& out,
                  std::string& message) {
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(job.width) * 3 * 16);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ErrorManager err{};
    const bool ok = compressRange(job, rows, range, optimize, use, restartEveryRow, scratch.data(),
                                  &buffer, &size, err);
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

// How often each Huffman symbol is coded, by table (luminance 0, chrominance 1).
struct Counts {
    std::uint64_t dc[2][256] = {};
    std::uint64_t ac[2][256] = {};
    Counts& operator+=(const Counts& o) {
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < 256; ++s) dc[t][s] += o.dc[t][s], ac[t][s] += o.ac[t][s];
        return *this;
    }
};

// The JPEG order of a block's coefficients, as indices in row order.
constexpr int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

int magnitudeBits(int value) {
    unsigned v = static_cast<unsigned>(value < 0 ? -value : value);
    int bits = 0;
    while (v) ++bits, v >>= 1;
    return bits;
}

void countBlock(const JCOEF* block, int lastDc, std::uint64_t* dc, std::uint64_t* ac) {
    ++dc[magnitudeBits(block[0] - lastDc)];
    int run = 0;
    for (int k = 1; k < 64; ++k) {
        const int v = block[kZigzag[k]];
        if (v == 0) {
            ++run;
            continue;
        }
        for (; run > 15; run -= 16) ++ac[0xF0];
        ++ac[run << 4 | magnitudeBits(v)];
        run = 0;
    }
    if (run > 0) ++ac[0x00];
}

// Adds the symbols of a JPEG made here (one scan, a restart at every MCU
// row) to counts, block by block in the order they are coded, as libjpeg's
// gathering pass for fitted tables counts them: the same coefficients give
// the same tables. Only trivially destructible locals here: errors leave by
// longjmp.
bool countSymbols(const std::vector<std::uint8_t>& jpeg, Counts& counts, ErrorManager& err) {
    jpeg_decompress_struct in;
    in.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&in);
        return false;
    }
    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&in, TRUE);
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&in);
    const int comps = std::min(in.num_components, 3);
    // One component is coded block by block; more are interleaved in MCUs.
    const bool single = comps == 1;
    const int maxH = single ? 1 : in.max_h_samp_factor;
    const int maxV = single ? 1 : in.max_v_samp_factor;
    const int mcuCols = static_cast<int>((in.image_width + 8 * maxH - 1) / (8 * maxH));
    const int mcuRows = static_cast<int>((in.image_height + 8 * maxV - 1) / (8 * maxV));
    for (int r = 0; r < mcuRows; ++r) {
        JBLOCKARRAY rows[3];
        int lastDc[3] = {0, 0, 0};  // a restart at every MCU row
        for (int ci = 0; ci < comps; ++ci) {
            const int v = single ? 1 : in.comp_info[ci].v_samp_factor;
            rows[ci] = (*in.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&in),
                                                     arrays[ci], static_cast<JDIMENSION>(r * v),
                                                     static_cast<JDIMENSION>(v), FALSE);
        }
        for (int c = 0; c < mcuCols; ++c)
            for (int ci = 0; ci < comps; ++ci) {
                const jpeg_component_info& comp = in.comp_info[ci];
                const int h = single ? 1 : comp.h_samp_factor;
                const int v = single ? 1 : comp.v_samp_factor;
                std::uint64_t* dc = counts.dc[comp.dc_tbl_no & 1];
                std::uint64_t* ac = counts.ac[comp.ac_tbl_no & 1];
                for (int y = 0; y < v; ++y)
                    for (int x = 0; x < h; ++x) {
                        const JCOEF* block = rows[ci][y][c * h + x];
                        countBlock(block, lastDc[ci], dc, ac);
                        lastDc[ci] = block[0];
                    }
            }
    }
    jpeg_finish_decompress(&in);
    jpeg_destroy_decompress(&in);
    return true;
}

bool countInto(const std::vector<std::uint8_t>& jpeg, Counts& counts, std::string& message) {
    ErrorManager err{};
    const bool ok = countSymbols(jpeg, counts, err);
    if (!ok) message = err.message;
    return ok;
}

Tables fittedTables(const Counts& counts, int tableCount) {
    Tables t;
    for (int i = 0; i < tableCount; ++i) {
        t.dc[i] = optimalTable({std::begin(counts.dc[i]), std::end(counts.dc[i])});
        t.ac[i] = optimalTable({std::begin(counts.ac[i]), std::end(counts.ac[i])});
    }
    return t;
}

}  // namespace

struct BandedJpeg::Band {
    int first = 0;
    int last = 0;
    bool fit = false;  // the shared tables are fitted to it
    std::size_t firstPiece = 0;
    std::size_t pieces = 0;
    // Of a fitted band: its symbols, pieces counted, its tables fitted to
    // them, pieces measured and its size as one JPEG with those tables.
    std::unique_ptr<Counts> counts;
    std::size_t counted = 0;
    Tables fitted;
    std::size_t measured = 0;
    std::size_t fittedSize = 0;
};

struct BandedJpeg::Piece {
    int first = 0;
    int last = 0;
    std::size_t band = 0;
    bool fit = false;
    std::vector<std::uint8_t> data;  // as a JPEG: standard tables, then the shared ones
    std::string error;
    bool ok = true;
    bool encoded = false;
};

struct BandedJpeg::SharedTables {
    Tables tables;
};

bool compressWhole(const JpegJob& job, const JpegRows& rows, bool optimize,
                   std::vector<std::uint8_t>& out, std::string& message) {
    return compressInto(job, rows, Range{0, job.height}, optimize, nullptr, false, out, message);
}

bool compressBanded(const JpegJob& job, const JpegRows& rows, int threads,
                    const std::function<void(int, int)>& rowsDone, std::vector<std::uint8_t>& out,
                    std::string& message) {
    BandedJpeg jpeg(job, rows, threads, rowsDone);
    jpeg.rowsAvailable(job.height);
    return jpeg.finish(out, message);
}

BandedJpeg::BandedJpeg(const JpegJob& job, JpegRows rows, int threads,
                       std::function<void(int, int)> rowsDone, JpegSink sink)
    : job_(job),
      rows_(std::move(rows)),
      rowsDone_(std::move(rowsDone)),
      threads_(std::max(1, threads)),
      sink_(std::move(sink)) {
    if (!sink_)
        sink_ = [this](const std::uint8_t* data, std::size_t size) {
            collected_.insert(collected_.end(), data, data + size);
            return true;
        };
    // Bands of whole MCU rows (16 lines covers grey and 2x2 subsampled colour).
    // The tables are fitted to all but about the last eighth; the bands there
    // are short and compressed once, with those tables, as soon as their rows
    // are in, so a picture that arrives row by row leaves one short band to
    // compress after its last row.
    int head = (job.height - job.height / 8) / 16 * 16;
    if (head <= 0) head = job.height;
    const int step = std::max(64, (head / (4 * threads_) + 15) / 16 * 16);
    // The fitted bands are worked on in pieces of whole MCU rows.
    const std::size_t rowBytes =
        std::max<std::size_t>(1, static_cast<std::size_t>(job.width) * (job.grey ? 1 : 3));
    const int pieceRows = std::max<int>(16, static_cast<int>(kPieceBytes / rowBytes) / 16 * 16);
    for (int y = 0; y < job.height;) {
        Band band;
        band.fit = y < head;
        band.first = y;
        band.last = band.fit ? std::min(head, y + step) : std::min(job.height, y + kTailBand);
        band.firstPiece = pieces_.size();
        for (int p = band.first; p < band.last;) {
            Piece piece;
            piece.first = p;
            // In the last eighth, one MCU row at a time: after the last row
            // only that row is left to code.
            piece.last = std::min(band.last, p + (band.fit ? pieceRows : 16));
            piece.band = bands_.size();
            piece.fit = band.fit;
            p = piece.last;
            pieces_.push_back(std::move(piece));
        }
        band.pieces = pieces_.size() - band.firstPiece;
        if (band.fit) {
            band.counts = std::make_unique<Counts>();
            ++fitBands_;
            fitPieces_ += band.pieces;
        }
        y = band.last;
        bands_.push_back(std::move(band));
    }
    workerCount_ = std::min(threads_, static_cast<int>(pieces_.size()));
    for (int i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { work(); });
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
        // Only wake the workers when a piece has become whole.
        if (!firstReady() && !encodeReady()) return;
    }
    changed_.notify_all();
}

int BandedJpeg::rowsAtOnce() const {
    int rows = 0;
    for (const Piece& piece : pieces_) rows = std::max(rows, piece.last - piece.first);
    return rows;
}

int BandedJpeg::peakRowsInUse() {
    std::lock_guard lock(mutex_);
    return peakRowsInUse_;
}

bool BandedJpeg::failed() {
    std::lock_guard lock(mutex_);
    return failed_;
}

bool BandedJpeg::firstReady() const {
    return nextFirst_ < fitPieces_ && pieces_[nextFirst_].last <= available_;
}

bool BandedJpeg::encodeReady() const {
    return shared_ && nextEncode_ < pieces_.size() &&
           (pieces_[nextEncode_].fit || pieces_[nextEncode_].last <= available_);
}

void BandedJpeg::useRows(int rows) {
    rowsInUse_ += rows;
    peakRowsInUse_ = std::max(peakRowsInUse_, rowsInUse_);
}

// The first pass: the piece with the standard tables, and its symbols.
void BandedJpeg::firstPass(std::size_t p) {
    Piece& piece = pieces_[p];
    Counts counts;
    piece.ok = compressInto(job_, rows_, Range{piece.first, piece.last}, false, nullptr, true,
                            piece.data, piece.error) &&
               countInto(piece.data, counts, piece.error);
    if (rowsDone_) rowsDone_(piece.first, piece.last);
    std::unique_lock lock(mutex_);
    rowsInUse_ -= piece.last - piece.first;
    Band& band = bands_[piece.band];
    *band.counts += counts;
    if (++band.counted < band.pieces) return;
    lock.unlock();
    Tables fitted = fittedTables(*band.counts, job_.grey ? 1 : 2);
    lock.lock();
    band.fitted = fitted;
    band.counts.reset();
    for (std::size_t i = 0; i < band.pieces; ++i) toMeasure_.push_back(band.firstPiece + i);
}

// The size of the piece coded with its band's fitted tables; the band's
// size as one JPEG once all its pieces are measured, and the shared tables
// once every fitted band is.
void BandedJpeg::measure(std::size_t p) {
    Piece& piece = pieces_[p];
    Band& band = bands_[piece.band];
    std::vector<std::uint8_t> coded;
    std::size_t data = 0, frame = 0;
    bool ok = transcodeInto(job_, piece.data, band.fitted, coded, piece.error);
    if (ok && !findScan(coded, data, frame)) ok = false, piece.error = "JPEG band without a scan";
    std::unique_lock lock(mutex_);
    if (!ok) {
        piece.ok = false;
        return;
    }
    // The band as one JPEG: one set of headers, each piece's scan data, a
    // restart marker between pieces and the end-of-image marker.
    if (band.measured == 0) band.fittedSize = data + 2;
    band.fittedSize += coded.size() - data - 2;
    if (band.measured > 0) band.fittedSize += 2;
    if (++band.measured < band.pieces || ++bandsMeasured_ < fitBands_) return;
    std::vector<Tables> tables;
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < fitBands_; ++i) {
        tables.push_back(bands_[i].fitted);
        sizes.push_back(bands_[i].fittedSize);
    }
    lock.unlock();
    auto shared = std::make_unique<SharedTables>();
    shared->tables = mergeTables(tables, sizes, job_.grey ? 1 : 2);
    lock.lock();
    shared_ = std::move(shared);
}

// The last pass: the piece with the shared tables, re-coded from its first
// pass or, in the last eighth, from its rows.
void BandedJpeg::encode(std::size_t p) {
    Piece& piece = pieces_[p];
    if (piece.fit) {
        std::vector<std::uint8_t> first = std::move(piece.data);
        piece.ok = transcodeInto(job_, first, shared_->tables, piece.data, piece.error);
        std::lock_guard lock(mutex_);
        piece.encoded = true;
        return;
    }
    piece.ok = compressInto(job_, rows_, Range{piece.first, piece.last}, false, &shared_->tables,
                            true, piece.data, piece.error);
    if (rowsDone_) rowsDone_(piece.first, piece.last);
    std::lock_guard lock(mutex_);
    rowsInUse_ -= piece.last - piece.first;
    piece.encoded = true;
}

// On the workers, each step as soon as it can be done: the sizes first
// (they hold back the shared tables), then the first passes as rows arrive
// (they let rows go), then the last passes in order.
void BandedJpeg::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] {
            return stopping_ || failed_ || !toMeasure_.empty() || firstReady() || encodeReady() ||
                   nextEncode_ >= pieces_.size();
        });
        if (stopping_ || failed_ || (toMeasure_.empty() && !firstReady() && !encodeReady())) return;
        std::size_t p = 0;
        void (BandedJpeg::*step)(std::size_t) = nullptr;
        if (!toMeasure_.empty()) {
            p = toMeasure_.back();
            toMeasure_.pop_back();
            step = &BandedJpeg::measure;
        } else if (firstReady()) {
            p = nextFirst_++;
            useRows(pieces_[p].last - pieces_[p].first);
            step = &BandedJpeg::firstPass;
        } else {
            p = nextEncode_++;
            if (!pieces_[p].fit) useRows(pieces_[p].last - pieces_[p].first);
            step = &BandedJpeg::encode;
        }
        lock.unlock();
        (this->*step)(p);
        lock.lock();
        if (!pieces_[p].ok) failed_ = true;
        // One worker at a time joins what is done, in order.
        if (!joining_) {
            joining_ = true;
            while (!failed_ && joined_ < pieces_.size() && pieces_[joined_].encoded) {
                Piece& next = pieces_[joined_];
                lock.unlock();
                const bool ok = join(next);
                lock.lock();
                if (!ok) failed_ = true;
                ++joined_;
                ++encoded_;
            }
            joining_ = false;
        }
        changed_.notify_all();
    }
}

// The piece's scan data to the sink, its restart markers numbered on from
// the pieces before; the first piece's headers first, with the full height.
bool BandedJpeg::join(Piece& p) {
    std::vector<std::uint8_t> piece = std::move(p.data);
    std::vector<std::uint8_t>& out = joinBuffer_;
    std::size_t data = 0, frame = 0;
    if (!findScan(piece, data, frame)) return p.error = "JPEG band without a scan", false;
    out.clear();
    if (&p == &pieces_.front()) {
        out.assign(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(data));
        out[frame + 5] = static_cast<std::uint8_t>(job_.height >> 8);
        out[frame + 6] = static_cast<std::uint8_t>(job_.height);
    } else {
        out.push_back(0xFF);
        out.push_back(static_cast<std::uint8_t>(0xD0 | (restart_++ & 7)));
    }
    // Up to the end-of-image marker. In coded data 0xFF is followed by 0 or
    // a marker.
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
            out.push_back(static_cast<std::uint8_t>(0xD0 | (restart_++ & 7)));
            ++at;
        }
    }
    if (&p == &pieces_.back()) {
        out.push_back(0xFF);
        out.push_back(0xD9);
    }
    if (!sink_(out.data(), out.size())) return p.error = "Cannot write the JPEG", false;
    return true;
}

bool BandedJpeg::finish(std::string& message) {
    rowsAvailable(job_.height);
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return failed_ || encoded_ == pieces_.size(); });
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& t : workers_) t.join();
    workers_.clear();
    for (const Piece& piece : pieces_)
        if (!piece.ok || !piece.error.empty()) return message = piece.error, false;
    return true;
}

bool BandedJpeg::finish(std::vector<std::uint8_t>& out, std::string& message) {
    if (!finish(message)) return false;
    out = std::move(collected_);
    return true;
}

}  // namespace imaging
