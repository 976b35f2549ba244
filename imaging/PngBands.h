#pragma once

// A PNG of a page whose rows arrive over time (a page being scanned): each
// band of rows is filtered and deflated on a worker as soon as its rows are
// in, and written to the file in order, so little is left to do after the
// last row. The bytes are those of encodePng() for the same picture.

#include "imaging/Encoders.h"
#include "imaging/PixelView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace imaging {

class BandedPng {
  public:
    // Row y in layout's format, valid until finish() or destruction.
    using Rows = std::function<const std::uint8_t*(int y)>;

    // Rows [first, last) are read no more; told on the workers, in order.
    using RowsDone = std::function<void(int first, int last)>;

    // layout: the picture without its rows (describeLayout()). ok() tells
    // whether the file could be started.
    BandedPng(const PixelView& layout, Rows rows, std::string path, int threads,
              RowsDone rowsDone = {});
    ~BandedPng();  // abandons unfinished work; nothing is left behind
    BandedPng(const BandedPng&) = delete;
    BandedPng& operator=(const BandedPng&) = delete;

    bool ok() const;
    // Rows [0, rows) can be read from now on.
    void rowsAvailable(int rows);
    // Rows of the tallest band with the rows before it that it reads.
    int largestBand() const;
    // A band could not be written: no more rows will be done with.
    bool failed() const;
    // Takes every row as available, waits for the last band and puts the
    // file in place.
    WriteResult finish();

  private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace imaging
