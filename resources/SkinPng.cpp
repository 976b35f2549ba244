/*
 * Reads a skin PNG with libpng's simplified API into a QImage laid out as Qt's own reader would
 * lay it out. readSkinPng decodes only 8-bit RGB and RGBA files, writing straight into the image's
 * buffer, and then applyDensity walks the raw chunks to copy the pHYs density. Any failure returns
 * a null QImage.
 */
#include "resources/SkinPng.h"

#include <QFile>
#include <QSysInfo>

#include <png.h>

#include <cstdint>

namespace resources {

namespace {

// Reads four bytes as a big-endian unsigned number, the byte order of PNG chunk lengths and pHYs
// fields; e.g. bytes 00 00 0B 13 give 2835.
std::uint32_t bigEndian(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

// The pixels per metre of a pHYs chunk in metres, which Qt's reader keeps.
void applyDensity(const QByteArray& bytes, QImage& image) {
    // Starts past the 8-byte PNG signature. Each chunk is a 4-byte length, a 4-byte type, its data
    // and a 4-byte CRC, hence the 12 added to the length when stepping on.
    qsizetype at = 8;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = bigEndian(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        // pHYs comes before the image data, so reaching IDAT or IEND ends the search; a length
        // larger than the whole file also stops the walk.
        if (type == "IDAT" || type == "IEND" || length > std::uint32_t(bytes.size())) return;
        if (type == "pHYs" && length == 9 && at + 8 + 9 <= bytes.size()) {
            const char* data = bytes.constData() + at + 8;
            // Only the metre unit gives a real density; unit 0 is just an aspect ratio, and then
            // the image keeps its default.
            if (data[8] == PNG_RESOLUTION_METER) {
                image.setDotsPerMeterX(static_cast<int>(bigEndian(data)));
                image.setDotsPerMeterY(static_cast<int>(bigEndian(data + 4)));
            }
            return;
        }
        at += 12 + qsizetype(length);
    }
}

}  // namespace

QImage readSkinPng(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // Reads only the header; png.format then describes the file's own layout.
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), std::size_t(bytes.size())))
        return {};
    // Only what the skins are made of; anything else Qt reads itself.
    const bool alpha = png.format & PNG_FORMAT_FLAG_ALPHA;
    // Grey, colour-mapped and 16-bit files carry other format flags, so they are refused here;
    // png_image_free is needed because begin_read succeeded.
    if (png.format != PNG_FORMAT_RGB && png.format != PNG_FORMAT_RGBA) {
        png_image_free(&png);
        return {};
    }
    // ARGB32 and RGB32 are 0xAARRGGBB words.
    png.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(int(png.width), int(png.height),
                 alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Giving the QImage's bytesPerLine as the row stride lets libpng write into its padded rows. A
    // null image, for instance from a failed allocation, is also treated as failure.
    if (image.isNull() ||
        !png_image_finish_read(&png, nullptr, image.bits(), int(image.bytesPerLine()), nullptr)) {
        png_image_free(&png);
        return {};
    }
    applyDensity(bytes, image);
    return image;
}

}  // namespace resources
