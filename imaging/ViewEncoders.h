#pragma once

// The encoders behind Encoders.h, over a PixelView so that a mapped bitmap
// can be converted without copying it first. Each writes through an
// AtomicFile: the target appears complete or not at all.

#include "imaging/Encoders.h"
#include "imaging/JpegBands.h"
#include "imaging/PixelView.h"

#include <string>

namespace files {
class AtomicFile;
}

namespace imaging {

using files::AtomicFile;

WriteResult encodeBmp(const PixelView& image, const std::string& path);
WriteResult encodeJpeg(const PixelView& image, const std::string& path, int quality);
WriteResult encodePng(const PixelView& image, const std::string& path);
WriteResult encodeTiff(const PixelView& image, const std::string& path);
WriteResult encodeGif(const PixelView& image, const std::string& path);

// Commits the file an encoder wrote: the encoder's result.
WriteResult committed(AtomicFile& file);
// The result of an encoder whose file failed: the file's reason and errno.
WriteResult failed(const AtomicFile& file);

// How encodeJpeg() compresses image (its rows aside), and whether in bands
// on workerThreads() threads; for encoders of the same picture that must
// give the same bytes.
JpegJob jpegJobFor(const PixelView& image, int quality);
bool jpegInBands(const PixelView& image);

}  // namespace imaging
