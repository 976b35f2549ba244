#pragma once

// A bitmap file mapped into memory and viewed in place, for the conversions
// that only stream its rows once.

#include "imaging/BmpLayout.h"
#include "imaging/Files.h"
#include "imaging/PixelView.h"

#include <string>
#include <vector>

namespace imaging {

class SourceBitmap {
  public:
    // False, with a reason, when the file is missing or not a bitmap we read.
    bool open(const std::string& path, std::string* why);

    const PixelView& view() const { return view_; }
    const BmpLayout& layout() const { return layout_; }
    // Drops the mapped pages of picture rows [first, last) from memory.
    void releaseRows(int first, int last) const;

  private:
    MappedFile file_;
    BmpLayout layout_;
    PixelView view_;
    std::vector<std::uint8_t> widened_;  // 4-bit pictures, one index a byte
};

int dpiFromPelsPerMeter(std::int32_t ppm);

}  // namespace imaging
