#include "imaging/Files.h"
#include "imaging/JpegBands.h"
#include "imaging/ViewEncoders.h"

#include <vector>

namespace imaging {
namespace {

JpegRows rowsOf(const PixelView& image, const JpegJob& job) {
    const bool direct = image.format == PixelFormat::Rgb24 || image.format == PixelFormat::Bgr24 ||
                        (job.grey && image.format == PixelFormat::Indexed8);
    return [&image, direct, grey = job.grey](int y, std::uint8_t* scratch) -> const std::uint8_t* {
        if (direct) return image.row(y);
        if (grey)
            expandGreyRow(image, y, scratch);
        else
            expandRgbRow(image, y, scratch);
        return scratch;
    };
}

}  // namespace

// Grey when the picture's colours are grey levels; colour rows go in as the
// view stores them (R, G, B or B, G, R), so no copy is needed.
JpegJob jpegJobFor(const PixelView& image, int quality) {
    JpegJob job;
    job.width = image.width;
    job.height = image.height;
    job.quality = std::clamp(quality, 0, 100);
    job.grey = image.indexed() && image.greyPalette();
    job.bgr = image.format == PixelFormat::Bgr24;
    if (image.xDpi > 0 && image.xDpi <= 65535 && image.yDpi > 0 && image.yDpi <= 65535) {
        job.xDpi = image.xDpi;
        job.yDpi = image.yDpi;
    }
    return job;
}

bool jpegInBands(const PixelView& image) {
    return std::int64_t(image.width) * image.height >= kBandedJpegPixels;
}

WriteResult encodeJpeg(const PixelView& image, const std::string& path, int quality) {
    WriteResult result;
    if (image.width > 65500 || image.height > 65500) {
        result.message = "The picture is too large for a JPEG file.";
        return result;
    }
    const JpegJob job = jpegJobFor(image, quality);
    const JpegRows rows = rowsOf(image, job);
    std::vector<std::uint8_t> data;
    // Large pictures in bands on all cores, small ones in one go; both with
    // Huffman tables fitted to the picture.
    const bool ok = jpegInBands(image) ? compressBanded(job, rows, workerThreads(), image.rowsDone,
                                                        data, result.message)
                                       : compressWhole(job, rows, true, data, result.message);
    if (!ok) return result;
    result.ok = writeAtomically(path, data.data(), data.size(), &result.message, &result.error);
    return result;
}

}  // namespace imaging
