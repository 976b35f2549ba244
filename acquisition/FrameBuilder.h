#pragma once

// Turns the frames a scanner delivers into one Raster. Pure: no device, no
// SANE header, so every frame kind can be fed from a test.

#include "imaging/Raster.h"
#include "resources/UserText.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace acquisition {

enum class FrameFormat { Gray, Rgb, Red, Green, Blue };

// What the device says about the frame that follows (the scanner
// interface's parameters, without its header).
struct FrameParameters {
    FrameFormat format = FrameFormat::Gray;
    bool lastFrame = true;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = -1;  // -1: not known until the data ends
    int depth = 8;   // 1, 8 or 16 bits per sample
};

class FrameBuilder {
  public:
    // threshold: a grey page becomes a 1-bit image (the device had no
    // black-and-white mode of its own).
    explicit FrameBuilder(bool threshold = false) : threshold_(threshold) {}

    // False (with error()) for parameters that cannot make an image, or
    // that do not match the frames before.
    bool beginFrame(const FrameParameters& params);
    // Any chunking; bytes past the announced height are ignored.
    void add(const std::uint8_t* data, std::size_t size);
    // False when the frame brought no complete line.
    bool endFrame();

    // Bytes the whole page should bring, 0 while unknown; for progress.
    std::uint64_t expectedBytes() const { return expected_; }
    std::uint64_t receivedBytes() const { return received_; }
    bool complete() const { return complete_; }
    // Lines stored so far, of every frame: the page's progress.
    std::uint64_t linesStored() const { return linesStored_; }

    // The image, once the last frame has ended; the builder is empty after.
    imaging::Raster take(int xDpi, int yDpi);
    std::string error() const { return error_.english(); }
    const resources::UserText& problem() const { return error_; }

    // The image's size and depth once the first frame has begun.
    int width() const { return image_.width; }
    int bitsPerPixel() const { return image_.bitsPerPixel; }
    // From now on the rows of a single-pass page only go to the row
    // observer, one at a time, and are not kept: take() then gives the
    // page's size and depth without pixels. False (nothing changes) for a
    // page of several frames or of unknown height, or once rows are stored.
    bool dropPage();
    bool pageDropped() const { return dropped_; }
    // Told of each row as it becomes final (in the last frame of a page),
    // in the result's layout. The row's memory is valid during the call only
    // once the page is dropped.
    void setRowObserver(std::function<void(int y, const std::uint8_t* row)> observer) {
        rowObserver_ = std::move(observer);
    }

    // Largest image accepted, in bytes of the result.
    static constexpr std::uint64_t kMaxImageBytes = 3ull << 30;

  private:
    bool fail(resources::UserText why);
    void storeLine(const std::uint8_t* line);
    void growTo(int rows);
    std::uint8_t sample(const std::uint8_t* line, int index) const;

    bool threshold_;
    FrameParameters frame_;
    bool started_ = false;
    bool complete_ = false;
    bool colour_ = false;  // the result has 24 bits
    int channel_ = -1;     // 0..2 for a single-colour frame, -1 for all
    int width_ = 0;
    int rows_ = 0;          // rows allocated
    int linesInFrame_ = 0;  // lines stored of the current frame
    int maxLines_ = 0;      // rows of the image once the first frame ended
    bool dropped_ = false;
    std::vector<std::uint8_t> partial_;
    std::vector<std::uint8_t> line_;  // the row being handed on, once dropped
    std::uint64_t expected_ = 0;
    std::uint64_t received_ = 0;
    std::uint64_t linesStored_ = 0;
    imaging::Raster image_;
    resources::UserText error_;
    std::function<void(int, const std::uint8_t*)> rowObserver_;
};

}  // namespace acquisition
