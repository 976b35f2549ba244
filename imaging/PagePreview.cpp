/*
 * Makes small RGB thumbnails of a staged page by nearest-neighbour sampling. fit() picks a preview
 * size within maxEdge that keeps the aspect ratio, and Sampling maps each preview row and column
 * to one source row and column. ReadBilevelPreview seeks straight to each chosen packed row in the
 * raw file, while ReadTiffPreview asks libtiff's RGBA reader for one row at a time. So only the
 * preview and a single source row are ever held.
 */
#include "imaging/PagePreview.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace imaging {
namespace {

// The preview's size and, for each of its rows and columns, the source's.
struct Sampling {
    int width = 0, height = 0;
    int sourceRow(int y, int sourceHeight) const {
        // Computed in 64 bits so the product cannot overflow an int, and truncated, so each
        // preview row takes the top source row of its cell: height 100 and sourceHeight 1000 give
        // row 990 for y = 99; y < height keeps it below sourceHeight.
        return static_cast<int>(static_cast<std::int64_t>(y) * sourceHeight / height);
    }
    int sourceColumn(int x, int sourceWidth) const {
        return static_cast<int>(static_cast<std::int64_t>(x) * sourceWidth / width);
    }
};

// The longer edge becomes maxEdge and the other is scaled to match: 4000 x 3000 with maxEdge 200
// gives 200 x 150. A 10000 x 10 strip would scale to height 0, so it is held at 1. A picture
// already within maxEdge keeps its size.
Sampling fit(int width, int height, int maxEdge) {
    Sampling s{width, height};
    if (width > maxEdge || height > maxEdge) {
        if (width >= height) {
            s.width = maxEdge;
            s.height = std::max(1, static_cast<int>(std::int64_t(height) * maxEdge / width));
        } else {
            s.height = maxEdge;
            s.width = std::max(1, static_cast<int>(std::int64_t(width) * maxEdge / height));
        }
    }
    return s;
}

}  // namespace

bool ReadBilevelPreview(const EncodedPage& page, int maxEdge, PagePreview& out) {
    // Zero sizes would make Sampling divide by zero.
    if (maxEdge <= 0 || page.width <= 0 || page.height <= 0) return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(page.path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) return false;
    // The Bilevel page's row length, rounded up to whole bytes: width 1700 gives 213.
    const std::size_t stride = (static_cast<std::size_t>(page.width) + 7) / 8;
    const Sampling s = fit(page.width, page.height, maxEdge);
    out = {s.width, s.height, std::vector<std::uint8_t>(std::size_t(s.width) * s.height * 3)};
    std::vector<std::uint8_t> row(stride);
    for (int y = 0; y < s.height; ++y) {
        const int source = s.sourceRow(y, page.height);
        // Each sampled row is found at offset stride * source, so rows the sampling skips are
        // never read; a short read fails the preview.
        if (std::fseek(file.get(), static_cast<long>(stride * source), SEEK_SET) != 0 ||
            std::fread(row.data(), 1, stride, file.get()) != stride)
            return false;
        for (int x = 0; x < s.width; ++x) {
            const int c = s.sourceColumn(x, page.width);
            // Pixels are packed from the most significant bit: column 10 is byte 1, bit shift 5.
            const bool white = (row[c / 8] >> (7 - c % 8)) & 1;  // 0 is black
            std::fill_n(&out.rgb[(std::size_t(y) * s.width + x) * 3], 3, white ? 255 : 0);
        }
    }
    return true;
}

bool ReadTiffPreview(const std::string& path, int maxEdge, PagePreview& out) {
    if (maxEdge <= 0) return false;
    // The unique_ptr closes the TIFF on every return.
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.c_str(), "r"), &TIFFClose);
    if (!tif) return false;
    char message[1024] = {};
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageOK(tif.get(), message) || !TIFFRGBAImageBegin(&image, tif.get(), 0, message))
        return false;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    const Sampling s = fit(width, height, maxEdge);
    out = {s.width, s.height, std::vector<std::uint8_t>(std::size_t(s.width) * s.height * 3)};
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
    // An empty picture skips the loop and returns false, but TIFFRGBAImageEnd still runs.
    bool ok = width > 0 && height > 0;
    for (int y = 0; ok && y < s.height; ++y) {
        // One source row at a time: the strips are small and uncompressed.
        image.row_offset = s.sourceRow(y, height);
        image.col_offset = 0;
        // row_offset makes this call fill just the one sampled source row.
        ok = TIFFRGBAImageGet(&image, row.data(), image.width, 1) != 0;
        for (int x = 0; ok && x < s.width; ++x) {
            const std::uint32_t p = row[static_cast<std::size_t>(s.sourceColumn(x, width))];
            std::uint8_t* to = &out.rgb[(std::size_t(y) * s.width + x) * 3];
            to[0] = static_cast<std::uint8_t>(TIFFGetR(p));
            to[1] = static_cast<std::uint8_t>(TIFFGetG(p));
            to[2] = static_cast<std::uint8_t>(TIFFGetB(p));
        }
    }
    // Releases what TIFFRGBAImageBegin set up, whether or not every row was read.
    TIFFRGBAImageEnd(&image);
    return ok;
}

}  // namespace imaging
