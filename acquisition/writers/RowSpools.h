#pragma once

// The files written while the page arrives. One table (RowSpools.cpp) says,
// for each kind, how its row writer is begun and which of the control's
// formats it writes byte for byte; a kind that can be written so needs a
// writer and a row there, nothing else.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace acquisition {

enum class SpoolKind { Bmp, Tiff, Png, Jpeg, Pcx, Tga };

// One file to write while the page arrives.
struct Spool {
    SpoolKind kind = SpoolKind::Bmp;
    std::string path;
    // JPEG only: the quality (0..100) the imaging library's conversion of the
    // page's bitmap would compress with.
    int quality = 75;
};

// The page as a row writer is begun for it.
struct SpoolPage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int xDpi = 0;
    int yDpi = 0;
};

// A file written while the page arrives, whichever its kind.
class RowSpool {
  public:
    virtual ~RowSpool() = default;
    // Row y in the raster's layout; its memory may be reused once this
    // returns.
    virtual void putRow(int y, const std::uint8_t* row) = 0;
    // Finishes the file and puts it in place when every row came.
    virtual bool commit() = 0;
};

// The spool's writer, or none when the file cannot be begun for this page.
std::unique_ptr<RowSpool> beginSpool(const Spool& spool, const SpoolPage& page);

// The kind whose file holds the bytes save() writes with this format code
// and bits per pixel of a page of pageBits; none when save() writes them
// from the held page.
std::optional<SpoolKind> spoolKindFor(int formatCode, int bits, int pageBits);
// The kind that writes that file of any page saved at its own depth or,
// when atLeast8, at 8 bits at least.
std::optional<SpoolKind> spoolKindFor(int formatCode, bool atLeast8);

}  // namespace acquisition
