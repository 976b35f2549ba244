/*
 * Reads a TIFF as 8-bit grey levels and streams them into a grey JPEG. Uncompressed, untiled 8-bit
 * grey or contiguous RGB files are read one scanline at a time, as the JPEG compressor asks for
 * rows. Any other TIFF is decoded whole by libtiff's RGBA reader and converted into levels up
 * front. Read errors while streaming are recorded in failed, which SaveGreyJpeg checks after
 * compression.
 */
#include "imaging/GreyJpeg.h"

#include "imaging/Files.h"
#include "imaging/JpegBands.h"
#include "imaging/TiffOpen.h"

#include <vector>

#include <tiffio.h>

namespace imaging {

class GreyTiff {
  public:
    TIFF* tif = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool scanlines = false;  // 8-bit grey or RGB, read row by row
    bool rgb = false;
    std::vector<std::uint8_t> line;
    std::vector<std::uint8_t> levels;  // the whole picture, for other layouts
    bool failed = false;

    ~GreyTiff() {
        if (tif) TIFFClose(tif);
    }

    // Rows must be asked for in order when read scanline by scanline.
    const std::uint8_t* row(std::uint32_t y, std::uint8_t* out) {
        if (!scanlines) return levels.data() + std::size_t(width) * y;
        // Grey scanlines are read straight into the caller's buffer; RGB ones go to line first,
        // which is sized by TIFFScanlineSize.
        std::uint8_t* in = rgb ? line.data() : out;
        if (TIFFReadScanline(tif, in, y, 0) < 0) {
            // A failed read still returns a black row so the compressor can finish; the flag makes
            // SaveGreyJpeg report the failure.
            failed = true;
            std::fill(out, out + width, 0);
            return out;
        }
        if (rgb) {
            // Luma with weights 77, 150 and 29, which sum to 256, plus 128 to round: pure red 255
            // gives (19635 + 128) >> 8 = 77.
            for (std::uint32_t x = 0; x < width; ++x, in += 3)
                out[x] =
                    static_cast<std::uint8_t>((77 * in[0] + 150 * in[1] + 29 * in[2] + 128) >> 8);
        }
        return out;
    }
};

// Defined here, where GreyTiff is complete, so that a handle can delete it from other files.
void GreyTiffDeleter::operator()(GreyTiff* tiff) const {
    delete tiff;
}

GreyTiffHandle LoadTiffAsGrey(const std::string& tiffPath) {
    GreyTiffHandle picture(new GreyTiff);
    picture->tif = openTiff(tiffPath, -1, "r", nullptr);
    TIFF* tif = picture->tif;
    if (!tif) return nullptr;

    std::uint16_t samples = 1, bits = 1, planar = PLANARCONFIG_CONTIG, photometric = 0,
                  compression = 1;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &picture->width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &picture->height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    // Without a photometric tag the value stays 0, which matches neither layout test below, so
    // such files take the general reader.
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    const std::uint32_t w = picture->width, h = picture->height;
    // Missing size tags leave 0 and are rejected here. Every null return from this point frees
    // picture through the handle, and its destructor closes tif.
    if (w == 0 || h == 0 || w > 65500 || h > 65500) return nullptr;

    const bool grey = samples == 1 && bits == 8 && photometric == PHOTOMETRIC_MINISBLACK;
    const bool rgb = samples == 3 && bits == 8 && planar == PLANARCONFIG_CONTIG &&
                     photometric == PHOTOMETRIC_RGB;
    if ((grey || rgb) && !TIFFIsTiled(tif) && compression == COMPRESSION_NONE) {
        // Our own writer's files: scanline by scanline.
        picture->scanlines = true;
        picture->rgb = rgb;
        picture->line.resize(static_cast<std::size_t>(TIFFScanlineSize(tif)));
        return picture;
    }
    // Anything else through libtiff's general reader, whole.
    std::vector<std::uint32_t> rgba(std::size_t(w) * h);
    // ORIENTATION_TOPLEFT gives rows top-down, the same order the scanline path returns.
    if (!TIFFReadRGBAImageOriented(tif, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0)) return nullptr;
    picture->levels.resize(rgba.size());
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        const std::uint32_t p = rgba[i];
        picture->levels[i] = static_cast<std::uint8_t>(
            (77 * TIFFGetR(p) + 150 * TIFFGetG(p) + 29 * TIFFGetB(p) + 128) >> 8);
    }
    return picture;
}

// picture.failed is checked after compression because row has no way to report an error through
// the compressor.
bool SaveGreyJpeg(GreyTiff& picture, const std::string& jpegPath, int /*flag*/) {
    JpegJob job;
    job.width = static_cast<int>(picture.width);
    job.height = static_cast<int>(picture.height);
    job.grey = true;
    job.quality = kGreyJpegQuality;
    std::vector<std::uint8_t> data;
    std::string message;
    // Standard tables: fitting them would hold every coefficient of the page.
    if (!compressWhole(
            job,
            [&picture](int y, std::uint8_t* scratch) {
                return picture.row(static_cast<std::uint32_t>(y), scratch);
            },
            false, data, message) ||
        picture.failed)
        return false;
    // Only fully encoded data reaches jpegPath, written in one atomic step.
    return writeAtomically(jpegPath, data.data(), data.size());
}

}  // namespace imaging
