/*
 * Decodes written image files into one common form: packed 3-byte RGB pixels. It does this with
 * libpng, libtiff, libjpeg or the GraphicsMagick command line. It also converts a held Raster to
 * the same form, and measures how far two such images differ. Readers signal failure with width 0
 * and a reason in why, and the difference functions refuse images whose sizes disagree.
 */
#include "Decode.h"

#include "acquisition/RasterOps.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testdecode {

Rgb png(const std::string& path) {
    Rgb out;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    // On failure the reason is the message libpng leaves in the png_image; the braces fill width,
    // height, why and pixels in that order.
    if (!png_image_begin_read_from_file(&img, path.c_str())) return {0, 0, img.message, {}};
    // Asking for RGB makes libpng expand palette, grey and 16-bit files to three 8-bit samples, so
    // every PNG compares alike.
    img.format = PNG_FORMAT_RGB;
    out.pixels.resize(PNG_IMAGE_SIZE(img));
    // A row stride of 0 means rows are packed with no padding, matching the size PNG_IMAGE_SIZE
    // gave.
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr))
        return {0, 0, img.message, {}};
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    return out;
}

Rgb tiff(const std::string& path) {
    Rgb out;
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) return {0, 0, "libtiff cannot open it", {}};
    std::uint32_t w = 0, h = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    // TIFFReadRGBAImageOriented yields one packed 32-bit word per pixel, whatever the file's
    // sample layout, with row 0 at the top. TIFFGetR/G/B pick out the channels, and alpha is
    // dropped.
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(w) * h);
    if (!TIFFReadRGBAImageOriented(t, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0)) {
        TIFFClose(t);
        return {0, 0, "libtiff cannot read it", {}};
    }
    TIFFClose(t);
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    for (std::uint32_t p : rgba) {
        out.pixels.push_back(static_cast<std::uint8_t>(TIFFGetR(p)));
        out.pixels.push_back(static_cast<std::uint8_t>(TIFFGetG(p)));
        out.pixels.push_back(static_cast<std::uint8_t>(TIFFGetB(p)));
    }
    return out;
}

Rgb jpeg(const std::string& path) {
    Rgb out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {0, 0, "cannot open", {}};
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // Asking for JCS_RGB makes libjpeg convert YCbCr data to three samples a pixel, the layout of
    // Rgb.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    // Each call reads one scanline into its place in the buffer, and output_scanline advances with
    // each read.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            out.pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return out;
}

Rgb magick(const std::string& path, const std::string& extra) {
    const std::string raw = path + ".decoded.rgb";
    const std::string size = path + ".decoded.txt";
    // Runs two shell commands. convert writes headerless 8-bit RGB samples to a file beside the
    // input, then identify writes "width height" to another file. extra goes to both commands so
    // that options such as a density affect each one.
    std::string cmd = "gm convert " + extra + " '" + path + "' -depth 8 'rgb:" + raw +
                      "' 2>/dev/null && gm identify -format '%w %h' " + extra + " '" + path +
                      "' > '" + size + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return {0, 0, "GraphicsMagick cannot read it", {}};
    Rgb out;
    std::ifstream s(size);
    s >> out.width >> out.height;
    std::ifstream r(raw, std::ios::binary);
    out.pixels.assign(std::istreambuf_iterator<char>(r), {});
    std::filesystem::remove(raw);
    std::filesystem::remove(size);
    // The raw file has no header, so its size must be width × height × 3; e.g. a 4 × 2 image must
    // give 24 bytes.
    if (out.pixels.size() != static_cast<std::size_t>(out.width) * out.height * 3)
        return {0, 0, "GraphicsMagick gave the wrong amount of pixels", {}};
    return out;
}

Rgb expected(const imaging::Raster& image) {
    // Converting to 24 bits gives 3 bytes a pixel; copying row by row drops any stride padding
    // beyond 3 × width.
    const imaging::Raster rgb = acquisition::convertDepth(image, 24);
    Rgb out;
    out.width = rgb.width;
    out.height = rgb.height;
    for (int y = 0; y < rgb.height; ++y)
        out.pixels.insert(out.pixels.end(), rgb.row(y), rgb.row(y) + 3 * rgb.width);
    return out;
}

int maxDifference(const Rgb& a, const Rgb& b) {
    // -1 marks a size mismatch, apart from every real difference, which lies in 0..255.
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return -1;
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return worst;
}

double meanDifference(const Rgb& a, const Rgb& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size() ||
        a.pixels.empty())
        return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    // The mean is over samples, not pixels; e.g. a 1 × 1 image off by 3 in one channel gives 1.0.
    return sum / static_cast<double>(a.pixels.size());
}

}  // namespace testdecode
