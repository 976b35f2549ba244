#pragma once

// Small pictures and bitmap files made in code, and reference decoders
// (libjpeg, libpng, giflib, libtiff, outside programs) that read back what
// the imaging code wrote.

#include "Sandbox.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace imagingtest {

using Bytes = std::vector<std::uint8_t>;

// An uncompressed Windows bitmap, bottom-up, 40-byte header. pixel(x, y)
// gives the stored value at picture row y (top 0): a palette index for up to
// 8 bits, 0xRRGGBB for 24 bits.
struct BmpRecipe {
    int width = 1;
    int height = 1;
    int bitsPerPixel = 24;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB entries
    int declaredColours = 0;             // biClrUsed
    std::int32_t xPelsPerMeter = 23622;  // 600 dpi
    std::int32_t yPelsPerMeter = 23622;
    std::uint32_t compression = 0;
    std::function<std::uint32_t(int x, int y)> pixel = [](int, int) { return 0u; };
};
Bytes makeBmp(const BmpRecipe& recipe);

void put32(Bytes& b, std::size_t at, std::uint32_t v);
using testsupport::sandboxPath;
std::string writeFile(const std::string& name, const Bytes& bytes);
Bytes readFile(const std::string& path);
bool fileExists(const std::string& path);
// Names in a folder, hidden ones included.
std::vector<std::string> listFolder(const std::string& folder);

// A decoded picture as 8-bit samples, rows top-down.
struct Decoded {
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 grey, 3 RGB
    Bytes samples;
    bool ok() const { return width > 0; }
    std::uint32_t rgb(int x, int y) const;
};
Decoded decodeJpeg(const std::string& path);
Decoded decodePng(const std::string& path);
Decoded decodeGif(const std::string& path);
Decoded decodeTiff(const std::string& path);
Decoded decodePnm(const Bytes& data);

// Output of a command line (stdout), and its exit status.
struct Run {
    int status = -1;
    std::string out;
};
Run run(const std::string& command);
bool haveProgram(const std::string& name);

// Largest absolute difference of a channel and the mean absolute difference.
struct Difference {
    int maximum = 0;
    double mean = 0;
};
Difference compareRgb(const Decoded& got, const std::function<std::uint32_t(int, int)>& expected);

}  // namespace imagingtest
