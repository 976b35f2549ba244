#pragma once

// JPEG compression through libjpeg-turbo. A large picture is compressed in
// horizontal bands on several threads: the Huffman tables are fitted to each
// band of all but about the last eighth of the picture, to learn which codes
// the picture needs; then every band is coded with the merged tables and a
// restart marker at every MCU row, and the bands are joined into one
// baseline JPEG. The work is done in pieces of about a megabyte of rows
// whatever the band's height: a piece's first pass codes it with the
// standard tables and counts the symbols the band's fitted tables are made
// of, and later passes re-code that JPEG, so rows are done with after the
// first and neither the rows nor the coefficients of a whole band are ever
// held. The bytes are those of fitting each band whole.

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

// Takes the JPEG's bytes in order, a piece at a time; false stops the work.
using JpegSink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// The banded form for rows that arrive over time (a page being scanned):
// each pass of a piece starts on a worker as soon as its rows are there (and,
// for the last, the tables), and the pieces are joined as they are done, so
// finish() is left with the last MCU row. The bytes are those of
// compressBanded() with the same thread count.
class BandedJpeg {
  public:
    // rows, rowsDone and sink are called on the workers, rows only for rows
    // that were announced by rowsAvailable(). Without a sink the JPEG is
    // collected for finish().
    BandedJpeg(const JpegJob& job, JpegRows rows, int threads,
               std::function<void(int, int)> rowsDone = {}, JpegSink sink = {});
    ~BandedJpeg();  // abandons unfinished work
    BandedJpeg(const BandedJpeg&) = delete;
    BandedJpeg& operator=(const BandedJpeg&) = delete;

    // Rows [0, rows) can be read from now on.
    void rowsAvailable(int rows);
    // The most rows one step reads at once (a piece, or a band of the last
    // eighth), whatever the picture's height.
    int rowsAtOnce() const;
    // The most steps under way at once, and the most rows read together by
    // steps under way at once so far (for tests of the bound).
    int stepsAtOnce() const { return workerCount_; }
    int peakRowsInUse();
    // A band could not be compressed: no more rows will be done with.
    bool failed();
    // Takes every row as available and waits for the last piece to be
    // joined: into the sink, or else into out.
    bool finish(std::vector<std::uint8_t>& out, std::string& message);
    bool finish(std::string& message);

  private:
    struct Band;
    struct Piece;
    struct SharedTables;
    static constexpr int kTailBand = 64;                  // rows
    static constexpr std::size_t kPieceBytes = 1u << 20;  // of rows, about
    void work();
    bool firstReady() const;
    bool encodeReady() const;
    // On a worker, without the lock: one step of piece p.
    void firstPass(std::size_t p);
    void measure(std::size_t p);
    void encode(std::size_t p);
    void useRows(int rows);
    bool join(Piece& piece);

    JpegJob job_;
    JpegRows rows_;
    std::function<void(int, int)> rowsDone_;
    int threads_;
    std::vector<Band> bands_;
    std::vector<Piece> pieces_;  // in order; those of the fitted bands first
    std::mutex mutex_;
    std::condition_variable changed_;
    int available_ = 0;
    std::size_t fitBands_ = 0;   // the first bands, which the tables are fitted to
    std::size_t fitPieces_ = 0;  // their pieces
    std::size_t nextFirst_ = 0;
    std::vector<std::size_t> toMeasure_;  // pieces whose band's tables are known
    std::size_t bandsMeasured_ = 0;
    std::unique_ptr<SharedTables> shared_;
    std::size_t nextEncode_ = 0;
    std::size_t encoded_ = 0;
    JpegSink sink_;
    std::vector<std::uint8_t> collected_;  // without a sink
    std::vector<std::uint8_t> joinBuffer_;
    std::size_t joined_ = 0;
    bool joining_ = false;
    unsigned restart_ = 0;
    int rowsInUse_ = 0;
    int peakRowsInUse_ = 0;
    int workerCount_ = 0;
    bool failed_ = false;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace imaging
