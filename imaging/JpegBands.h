#pragma once

// JPEG compression through libjpeg-turbo. A large picture is compressed in
// horizontal bands on several threads: a first pass over the bands measures
// which Huffman codes the picture needs, a second compresses each band with
// the shared tables and a restart marker at every MCU row, and the bands are
// joined into one baseline JPEG. No pass holds the whole picture's
// coefficients, so memory stays small.

#include <cstdint>
#include <functional>
#include <string>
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

}  // namespace imaging
