#pragma once

// JPEG compression through libjpeg-turbo. A large picture is compressed in
// horizontal bands on several threads: a first pass compresses each band of
// all but about the last eighth of the picture with Huffman tables fitted to
// it, to learn which codes the picture needs; then every band is compressed
// with the merged tables and a restart marker at every MCU row, and the bands
// are joined into one baseline JPEG (the fitted bands by re-coding their
// first pass, so their rows are done with after it). No pass holds the whole
// picture's coefficients, so memory stays small.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace imaging {

struct JpegJob {
    int width = 0;
    int height = 0;
    bool grey = false;  // one component, else three
    bool bgr = false;   // colour rows as B, G, R instead of R, G, B
    int quality = 75;
    int xDpi = 0;  // 0: no density
    int yDpi = 0;
};

// row(y, scratch) returns row y as the job describes it; scratch holds a row.
using JpegRows = std::function<const std::uint8_t*(int y, std::uint8_t* scratch)>;

inline constexpr std::int64_t kBandedJpegPixels = 1 << 20;

// One pass (optimised Huffman tables when asked) into out.
bool compressWhole(const JpegJob& job, const JpegRows& rows, bool optimize,
                   std::vector<std::uint8_t>& out, std::string& message);

// The banded form; rowsDone(first, last) is told when rows are no longer needed.
bool compressBanded(const JpegJob& job, const JpegRows& rows, int threads,
                    const std::function<void(int, int)>& rowsDone, std::vector<std::uint8_t>& out,
                    std::string& message);

// The banded form for rows that arrive over time (a page being scanned):
// each pass of a band starts on a worker as soon as its rows are there (and,
// for the second, the tables), so finish() is left with the last short band
// and the join. The bytes are those of compressBanded() with the
// same thread count.
class BandedJpeg {
  public:
    // rows and rowsDone are called on the workers, rows only for rows that
    // were announced by rowsAvailable().
    BandedJpeg(const JpegJob& job, JpegRows rows, int threads,
               std::function<void(int, int)> rowsDone = {});
    ~BandedJpeg();  // abandons unfinished work
    BandedJpeg(const BandedJpeg&) = delete;
    BandedJpeg& operator=(const BandedJpeg&) = delete;

    // Rows [0, rows) can be read from now on.
    void rowsAvailable(int rows);
    // Rows of the tallest band: the most that one pass reads at once.
    int largestBand() const;
    // A band could not be compressed: no more rows will be done with.
    bool failed();
    // Takes every row as available, waits for the first pass and joins the
    // bands into out.
    bool finish(std::vector<std::uint8_t>& out, std::string& message);

  private:
    struct Band;
    struct SharedTables;
    static constexpr int kTailBand = 64;  // rows
    void work();
    bool fitReady() const;
    bool encodeReady() const;

    JpegJob job_;
    JpegRows rows_;
    std::function<void(int, int)> rowsDone_;
    int threads_;
    std::vector<Band> bands_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int available_ = 0;
    std::size_t fitCount_ = 0;  // the first bands, which the tables are fitted to
    std::size_t nextFit_ = 0;
    std::size_t fitted_ = 0;
    std::unique_ptr<SharedTables> shared_;
    std::size_t nextEncode_ = 0;
    std::size_t encoded_ = 0;
    bool failed_ = false;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace imaging
