/*
 * Writes an uncompressed TIFF a row at a time: open() starts an AtomicFile, sets libtiff's fields
 * and sizes a strip buffer; nextRow() and endRow() fill that buffer and write it as a strip;
 * commit() writes the directory and commits the file. Any failure drops the state, so every later
 * call fails too.
 */
#include "imaging/Files.h"
#include "imaging/TiffOpen.h"
#include "imaging/TiffStream.h"
#include "imaging/ViewEncoders.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <tiffio.h>
#include <unistd.h>

namespace imaging {

// Exists only between open() and commit() or a failure; destroying it closes libtiff's handle if
// that is still open.
struct TiffStream::State {
    explicit State(const std::string& path) : file(path) {}
    ~State() {
        if (tif) TIFFClose(tif);
    }
    AtomicFile file;
    TIFF* tif = nullptr;
    int height = 0;
    std::size_t rowBytes = 0;
    std::uint32_t rowsPerStrip = 1;
    std::uint32_t stripRows = 0;  // rows filled in strip
    std::vector<std::uint8_t> strip;
};

TiffStream::TiffStream(std::string path) : path_(std::move(path)) {}

TiffStream::~TiffStream() = default;

// Keeps the first reason given; later failures do not replace it.
bool TiffStream::fail() {
    if (error_.empty()) error_ = "Cannot write " + path_;
    state_.reset();
    return false;
}

// Uncompressed, chunky, one colour model per format: grey levels, bilevel,
// palette or RGB.
bool TiffStream::open(const PixelView& image) {
    state_ = std::make_unique<State>(path_);
    State& s = *state_;
    if (!s.file.open()) {
        error_ = s.file.error();
        errorCode_ = s.file.errorCode();
        return fail();
    }
    // Through a copy of the file's own descriptor: opening the name again
    // would truncate it, and the file system then writes it all back when
    // it is closed, which the caller waits for.
    const int fd = ::dup(s.file.fd());
    if (fd < 0) return fail();
    s.tif = openTiff(s.file.temporaryPath(), fd, "w", &error_);
    // When libtiff could not take the copy, the copy is closed here before failing.
    if (!s.tif) {
        ::close(fd);
        return fail();
    }
    TIFF* tif = s.tif;
    const bool rgb = !image.indexed();
    const bool grey = image.indexed() && image.greyPalette();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, rgb ? 3 : 1);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, image.format == PixelFormat::Indexed1 ? 1 : 8);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 rgb    ? PHOTOMETRIC_RGB
                 : grey ? PHOTOMETRIC_MINISBLACK
                        : PHOTOMETRIC_PALETTE);
    std::vector<std::uint16_t> map;
    if (image.indexed() && !grey) {
        const std::size_t n = image.format == PixelFormat::Indexed1 ? 2 : 256;
        // The colour map holds three planes of n entries, red, then green, then blue; 8-bit levels
        // become 16-bit by multiplying by 257, so 255 maps to 65535.
        map.resize(3 * n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t c = 0; c < 3; ++c) map[c * n + i] = image.palette[i][c] * 257;
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
    }
    if (image.xDpi > 0 && image.yDpi > 0) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(image.xDpi));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(image.yDpi));
    }
    s.height = image.height;
    s.rowBytes = image.rowBytes();
    // Strips of about 256 KiB: a 2500-pixel RGB row of 7500 bytes gives 262144 / 7500 = 34 rows a
    // strip, and a row over 256 KiB still gets a strip of its own.
    s.rowsPerStrip =
        static_cast<std::uint32_t>(std::max<std::size_t>(1, (256u << 10) / s.rowBytes));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip);
    s.strip.resize(s.rowBytes * s.rowsPerStrip);
    return true;
}

std::uint8_t* TiffStream::nextRow() {
    // Null once every row has been handed out, counting rows still waiting in the strip, or when
    // there is no state.
    if (!state_ || rowsWritten_ + static_cast<int>(state_->stripRows) >= state_->height)
        return nullptr;
    return state_->strip.data() + state_->rowBytes * state_->stripRows;
}

bool TiffStream::endRow() {
    if (!nextRow()) return false;
    State& s = *state_;
    ++s.stripRows;
    if (s.stripRows < s.rowsPerStrip && rowsWritten_ + static_cast<int>(s.stripRows) < s.height)
        return true;
    // Every earlier strip was full, so this is the strip's number: with 34 rows a strip and 100
    // rows, the last strip holds 32 rows, starts at row 68 and is strip 2.
    const auto index = static_cast<std::uint32_t>(rowsWritten_) / s.rowsPerStrip;
    if (TIFFWriteEncodedStrip(s.tif, index, s.strip.data(),
                              static_cast<tmsize_t>(s.rowBytes * s.stripRows)) < 0)
        return fail();
    rowsWritten_ += static_cast<int>(s.stripRows);
    s.stripRows = 0;
    return true;
}

bool TiffStream::commit() {
    if (!state_ || rowsWritten_ != state_->height) return fail();
    State& s = *state_;
    // The directory goes out before the handle closes, and the handle closes before the file is
    // committed.
    const bool ok = TIFFWriteDirectory(s.tif);
    TIFFClose(s.tif);
    s.tif = nullptr;
    if (!ok) return fail();
    if (!s.file.commit()) {
        error_ = s.file.error();
        errorCode_ = s.file.errorCode();
        return fail();
    }
    state_.reset();
    return true;
}

WriteResult encodeTiff(const PixelView& image, const std::string& path) {
    WriteResult result;
    TiffStream tiff(path);
    bool ok = tiff.open(image);
    for (int y = 0; ok && y < image.height; ++y) {
        std::uint8_t* out = tiff.nextRow();
        // Bgr24 rows go through expandRgbRow; rows in the other formats are copied as they are.
        if (image.format == PixelFormat::Bgr24)
            expandRgbRow(image, y, out);
        else
            std::copy(image.row(y), image.row(y) + image.rowBytes(), out);
        const int before = tiff.rowsWritten();
        ok = tiff.endRow();
        // rowsDone hears only of rows that a strip write has finished, as the range from before to
        // the new count: 0 to 34, 34 to 68, then 68 to 100 in the example above.
        if (ok && image.rowsDone && tiff.rowsWritten() != before)
            image.rowsDone(before, tiff.rowsWritten());
    }
    // commit() is skipped after a failed row; the error then comes from that failure.
    if (!ok || !tiff.commit()) {
        result.message = tiff.error();
        result.error = tiff.errorCode();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace imaging
