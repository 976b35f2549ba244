/*
 * Begins the row writer for a spool kind from the kRows table, and tells which kind, if any,
 * writes the same bytes save() would for a format code and depth. RowSpoolOf wraps each writer
 * class so it can serve behind RowSpool. Each row's begin function builds its writer from the
 * spool's path, the page's shape and any extra argument that writer needs.
 */
#include "acquisition/writers/RowSpools.h"

#include "acquisition/CLead.h"
#include "acquisition/writers/BmpSpool.h"
#include "acquisition/writers/CodedSpool.h"
#include "acquisition/writers/JpegSpool.h"
#include "acquisition/writers/PngSpool.h"
#include "acquisition/writers/TiffSpool.h"

#include <utility>

namespace acquisition {

namespace {

template <typename Writer>
class RowSpoolOf final : public RowSpool {
  public:
    template <typename... Args>
    explicit RowSpoolOf(Args&&... args) : writer_(std::forward<Args>(args)...) {}
    bool ok() const { return writer_.ok(); }
    void putRow(int y, const std::uint8_t* row) override { writer_.putRow(y, row); }
    bool commit() override { return writer_.commit(); }

  private:
    Writer writer_;
};

template <typename Writer, typename... More>
std::unique_ptr<RowSpool> begin(const Spool& spool, const SpoolPage& page, More... more) {
    auto writer = std::make_unique<RowSpoolOf<Writer>>(
        spool.path, page.width, page.height, page.bitsPerPixel, page.xDpi, page.yDpi, more...);
    // A writer that could not start is destroyed here, abandoning its file, and the caller gets
    // null.
    if (!writer->ok()) return nullptr;
    return writer;
}

template <typename Writer>
std::unique_ptr<RowSpool> beginPlain(const Spool& spool, const SpoolPage& page) {
    return begin<Writer>(spool, page);
}

// The coder factory and format code are template arguments, so each instance is a plain function
// that fits Row::begin.
template <std::unique_ptr<RowCoder> (*Coder)(const imaging::Raster&), int Format>
std::unique_ptr<RowSpool> beginCoded(const Spool& spool, const SpoolPage& page) {
    return begin<CodedSpool>(spool, page, Coder, Format);
}

std::unique_ptr<RowSpool> beginJpeg(const Spool& spool, const SpoolPage& page) {
    return begin<JpegSpool>(spool, page, spool.quality);
}

struct Row {
    SpoolKind kind;
    int formatCode;  // of save(), written byte for byte; 0 for none
    // A 1-bit page is written as 8-bit grey, as save() at 8 bits writes it.
    bool bilevelAsGrey;
    std::unique_ptr<RowSpool> (*begin)(const Spool&, const SpoolPage&);
};

// JPEG's format code is 0, so spoolKindFor never picks it; it is begun only by kind.
constexpr Row kRows[] = {
    {SpoolKind::Bmp, format::kBmp, false, beginPlain<BmpSpool>},
    {SpoolKind::Tiff, format::kTiff, false, beginPlain<TiffSpool>},
    {SpoolKind::Png, format::kPng, false, beginPlain<PngSpool>},
    // The bytes of the imaging library's conversion, not those of save().
    {SpoolKind::Jpeg, 0, false, beginJpeg},
    {SpoolKind::Pcx, format::kPcx, false, beginCoded<pcxCoder, format::kPcx>},
    {SpoolKind::Tga, format::kTga, true, beginCoded<tgaCoder, format::kTga>},
};

}  // namespace

// The first row of the kind decides; null when no row has it or its writer failed to begin.
std::unique_ptr<RowSpool> beginSpool(const Spool& spool, const SpoolPage& page) {
    for (const Row& row : kRows)
        if (row.kind == spool.kind) return row.begin(spool, page);
    return nullptr;
}

std::optional<SpoolKind> spoolKindFor(int formatCode, int bits, int pageBits) {
    // Bits must equal the page's, except a 1-bit page saved at 8 bits, which only a bilevelAsGrey
    // row takes: TGA qualifies, so the same call with PCX's code gives none.
    for (const Row& row : kRows)
        if (row.formatCode != 0 && row.formatCode == formatCode &&
            (bits == pageBits || (row.bilevelAsGrey && pageBits == 1 && bits == 8)))
            return row.kind;
    return std::nullopt;
}

std::optional<SpoolKind> spoolKindFor(int formatCode, bool atLeast8) {
    // Without atLeast8 any row with the code matches; with it, only rows that write bilevel pages
    // as grey.
    for (const Row& row : kRows)
        if (row.formatCode != 0 && row.formatCode == formatCode && (!atLeast8 || row.bilevelAsGrey))
            return row.kind;
    return std::nullopt;
}

}  // namespace acquisition
