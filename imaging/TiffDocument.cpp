/*
 * Joins single-page TIFF files into one multi-page TIFF. Each page's tags are copied and its
 * compressed strips moved byte for byte into a new directory, numbered and optionally re-oriented.
 * Everything is written to AtomicFile's temporary file. commit is reached only after every page
 * copied and the output closed with no message. Closer objects close the libtiff handles on early
 * returns.
 */
#include "imaging/TiffDocument.h"

#include "imaging/Files.h"
#include "imaging/TiffOpen.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

namespace imaging {
namespace {

// Holds a reference, so setting the pointer to null after an explicit TIFFClose prevents a second
// close.
struct Closer {
    TIFF*& tif;
    ~Closer() {
        if (tif) TIFFClose(tif);
    }
};

template <typename T>
void copyField(TIFF* in, TIFF* out, ttag_t tag) {
    // Tags absent from the source are left unset in the output.
    T value{};
    if (TIFFGetField(in, tag, &value)) TIFFSetField(out, tag, value);
}

// The fields the one-page writer sets, and the page's place in the file.
bool copyPage(TIFF* in, TIFF* out, std::uint16_t number, std::uint16_t pages, int rotation) {
    for (ttag_t tag : {TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH, TIFFTAG_ROWSPERSTRIP})
        copyField<std::uint32_t>(in, out, tag);
    for (ttag_t tag :
         {TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_BITSPERSAMPLE, TIFFTAG_PLANARCONFIG, TIFFTAG_COMPRESSION,
          TIFFTAG_PHOTOMETRIC, TIFFTAG_RESOLUTIONUNIT, TIFFTAG_FILLORDER, TIFFTAG_ORIENTATION})
        copyField<std::uint16_t>(in, out, tag);
    for (ttag_t tag : {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION}) copyField<float>(in, out, tag);
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (TIFFGetField(in, TIFFTAG_COLORMAP, &red, &green, &blue))
        TIFFSetField(out, TIFFTAG_COLORMAP, red, green, blue);
    // Shown turned clockwise by a quarter, a half, three quarters.
    static constexpr std::uint16_t kTurned[] = {ORIENTATION_TOPLEFT, ORIENTATION_RIGHTTOP,
                                                ORIENTATION_BOTRIGHT, ORIENTATION_LEFTBOT};
    // Normalises any multiple of 90, negatives too: -90 gives (-1 + 4) % 4 = 3, left-bottom, and
    // 450 gives 1. With no turn, the copied orientation stays.
    if (const int turns = ((rotation / 90) % 4 + 4) % 4)
        TIFFSetField(out, TIFFTAG_ORIENTATION, kTurned[turns]);
    TIFFSetField(out, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    // A zero-based number and the page total, both 16-bit, which is why AssembleTiff refuses more
    // than 0xFFFF pages.
    TIFFSetField(out, TIFFTAG_PAGENUMBER, number, pages);

    // The strips as they are: nothing decoded, nothing encoded.
    const std::uint32_t strips = TIFFNumberOfStrips(in);
    std::vector<std::uint8_t> buffer;
    for (std::uint32_t s = 0; s < strips; ++s) {
        // The raw bytes stay readable only because compression and the layout tags were copied
        // unchanged above.
        const tmsize_t size = TIFFRawStripSize(in, s);
        if (size < 0) return false;
        buffer.resize(static_cast<std::size_t>(size));
        if (TIFFReadRawStrip(in, s, buffer.data(), size) != size) return false;
        if (TIFFWriteRawStrip(out, s, buffer.data(), size) != size) return false;
    }
    return TIFFWriteDirectory(out) != 0;
}

bool failWith(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool AssembleTiff(const std::vector<std::string>& pages, const std::string& path,
                  std::string* error, const std::vector<int>& rotations) {
    if (pages.empty()) return failWith(error, "a document without pages");
    if (pages.size() > 0xFFFF) return failWith(error, "too many pages");
    AtomicFile target(path);
    if (!target.open()) return failWith(error, target.error());
    std::string message;
    // Opened again for reading too: each new directory is linked from the
    // one before, which libtiff reads back. Not by TIFFOpen, which would
    // truncate the file behind the temporary's name.
    const int fd = ::open(target.temporaryPath().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return failWith(error, "cannot write " + path);
    // The descriptor is closed here only when openTiff fails.
    TIFF* out = openTiff(target.temporaryPath(), fd, "w", &message);
    if (!out) {
        ::close(fd);
        return failWith(error, message.empty() ? "cannot write " + path : message);
    }
    Closer closeOut{out};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        TIFF* in = openTiff(pages[i], -1, "r", nullptr);
        if (!in) return failWith(error, "cannot read the page " + pages[i]);
        Closer closeIn{in};
        if (!copyPage(in, out, static_cast<std::uint16_t>(i),
                      static_cast<std::uint16_t>(pages.size()),
                      i < rotations.size() ? rotations[i] : 0))
            return failWith(error, "cannot copy the page " + pages[i] +
                                       (message.empty() ? std::string() : ": " + message));
    }
    // Closing writes out the output; a non-empty message still fails the whole document before
    // commit.
    TIFFClose(out);
    out = nullptr;
    if (!message.empty()) return failWith(error, message);
    if (!target.commit()) return failWith(error, target.error());
    return true;
}

}  // namespace imaging
