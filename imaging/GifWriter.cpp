/*
 * Writes a GIF of a pixel view. Indexed views keep their own palette, with 1-bit rows unpacked to
 * one index per byte; other views are quantized first. giflib writes the file structure through a
 * callback onto the open stream, while the image data comes from encodeGifLzw and is cut into
 * sub-blocks. The file is committed only when every giflib step succeeded.
 */
#include "imaging/Files.h"
#include "imaging/GifLzw.h"
#include "imaging/Quantizer.h"
#include "imaging/ViewEncoders.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <gif_lib.h>

namespace imaging {
namespace {

// giflib's output callback: the stream travels in UserData, and the count fwrite managed is
// returned for giflib to compare with length.
int writeToStream(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(data, 1, static_cast<std::size_t>(length), out));
}

// Smallest table width in bits whose 2^bits entries hold colours, at least 1: 2 colours give 1, 5
// give 3, 256 give 8.
int mapBits(int colours) {
    int bits = 1;
    while ((1 << bits) < colours) ++bits;
    return bits;
}

using RowSource = std::function<const std::uint8_t*(int y, std::uint8_t* scratch)>;

// giflib writes the header, colour table and image descriptor; the image
// data is compressed by our banded encoder and handed to giflib block by
// block.
bool writeGif(std::FILE* out, int width, int height, const std::array<Rgb, 256>& palette,
              int colours, const RowSource& row, std::string& message) {
    int error = 0;
    GifFileType* gif = EGifOpen(out, writeToStream, &error);
    if (!gif) {
        message = GifErrorString(error);
        return false;
    }
    const int bits = mapBits(colours);
    // The colour table must have a power-of-two size, so entries past colours stay black.
    std::vector<GifColorType> entries(std::size_t(1) << bits, GifColorType{0, 0, 0});
    for (int i = 0; i < colours; ++i) {
        const Rgb& c = palette[static_cast<std::size_t>(i)];
        entries[static_cast<std::size_t>(i)] = GifColorType{c[0], c[1], c[2]};
    }
    ColorMapObject* map = GifMakeMapObject(1 << bits, entries.data());
    bool ok = map && EGifPutScreenDesc(gif, width, height, bits, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    if (ok) {
        // giflib has written the initial code size: max(2, bits).
        const std::vector<std::uint8_t> codes =
            encodeGifLzw(width, height, std::max(2, bits), row, workerThreads());
        // GIF image data is a chain of sub-blocks, each a length byte and up to 255 data bytes;
        // 600 bytes of codes go out as 255, 255 and 90.
        GifByteType block[256];
        for (std::size_t at = 0; ok && at < codes.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
            block[0] = static_cast<GifByteType>(n);
            std::memcpy(block + 1, codes.data() + at, n);
            // The first block carries the code size, which must match the size encodeGifLzw used;
            // ok stops the loop at the first failure.
            ok = (at == 0 ? EGifPutCode(gif, std::max(2, bits), block)
                          : EGifPutCodeNext(gif, block)) == GIF_OK;
        }
        // A null block ends the sub-block chain.
        ok = ok && EGifPutCodeNext(gif, nullptr) == GIF_OK;
    }
    if (!ok) message = GifErrorString(gif->Error);
    GifFreeMapObject(map);
    // Closing writes the trailer; out stays open (the AtomicFile owns it).
    if (EGifCloseFile(gif, &error) != GIF_OK && ok) {
        message = GifErrorString(error);
        ok = false;
    }
    return ok;
}

}  // namespace

WriteResult encodeGif(const PixelView& image, const std::string& path) {
    WriteResult result;
    // GIF stores width and height in 16 bits.
    if (image.width > 65535 || image.height > 65535) {
        result.message = "The picture is too large for a GIF file.";
        return result;
    }
    AtomicFile file(path);
    if (!file.open() || !file.stream()) return failed(file);
    bool ok = false;
    if (image.indexed()) {
        ok = writeGif(
            file.stream(), image.width, image.height, image.palette, image.paletteSize,
            [&image](int y, std::uint8_t* scratch) -> const std::uint8_t* {
                const std::uint8_t* in = image.row(y);
                if (image.format == PixelFormat::Indexed8) return in;
                for (int x = 0; x < image.width; ++x)
                    scratch[x] = (in[x >> 3] >> (7 - (x & 7))) & 1;
                return scratch;
            },
            result.message);
    } else {
        IndexedPicture picture;
        quantize(image, picture);
        // Progress is reported once, for all rows, after quantization has finished.
        if (image.rowsDone) image.rowsDone(0, image.height);
        const auto w = static_cast<std::size_t>(image.width);
        ok = writeGif(
            file.stream(), image.width, image.height, picture.palette, picture.colours,
            [&](int y, std::uint8_t*) { return picture.indices.data() + w * std::size_t(y); },
            result.message);
    }
    // On failure the file is not committed, and the message set by writeGif is returned.
    if (!ok) return result;
    return committed(file);
}

}  // namespace imaging
