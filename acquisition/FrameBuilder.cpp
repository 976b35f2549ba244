/*
 * Assembles a scanner's frames into one Raster. beginFrame() checks each frame and, on the first,
 * fixes the width and output depth; add() cuts incoming bytes into lines of bytesPerLine;
 * storeLine() converts each line into the result's layout. A colour page arrives either as one RGB
 * frame or as three single-colour frames that fill their channel of the same interleaved rows.
 * endFrame() takes the first frame's line count as the height, and take() hands the image over and
 * resets the builder.
 */
#include "acquisition/FrameBuilder.h"

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace acquisition {

namespace {
// A page is tens of megabytes: in huge pages, filling it takes a few
// hundred page faults instead of tens of thousands.
void preferHugePages(const std::vector<std::uint8_t>& pixels) {
    // These are 2 MiB huge pages. first rounds the start up and last rounds the end down, so only
    // whole huge pages inside the buffer are advised: begin 0x200010 with capacity 0x600000 gives
    // 0x400000..0x800000, 4 MiB.
    constexpr std::uintptr_t kHuge = 2u << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(pixels.data());
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (begin + pixels.capacity()) & ~(kHuge - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

int channelsOf(FrameFormat f) {
    return f == FrameFormat::Rgb ? 3 : 1;
}
bool singleColour(FrameFormat f) {
    return f == FrameFormat::Red || f == FrameFormat::Green || f == FrameFormat::Blue;
}
}  // namespace

bool FrameBuilder::fail(resources::UserText why) {
    error_ = std::move(why);
    return false;
}

bool FrameBuilder::beginFrame(const FrameParameters& p) {
    if (complete_) return fail(HOTKEY_TRANSLATE_NOOP("UserText", "the page has already ended"));
    if (p.format != FrameFormat::Gray && p.format != FrameFormat::Rgb && !singleColour(p.format))
        return fail(HOTKEY_TRANSLATE_NOOP(
            "UserText", "the scanner sent a kind of image this program cannot read"));
    if (p.depth != 1 && p.depth != 8 && p.depth != 16)
        return fail({HOTKEY_TRANSLATE_NOOP("UserText", "the scanner sent %1-bit samples"),
                     {std::to_string(p.depth)}});
    if (p.pixelsPerLine <= 0 || p.bytesPerLine <= 0 || p.lines == 0 || p.lines < -1)
        return fail(HOTKEY_TRANSLATE_NOOP("UserText", "the scanner sent an empty page"));
    // The bytes one line needs, rounded up: 2550 RGB pixels at 8 bits need 7650, and 2550 grey
    // pixels at 1 bit need 319.
    const std::uint64_t needed =
        (static_cast<std::uint64_t>(p.pixelsPerLine) * channelsOf(p.format) * p.depth + 7) / 8;
    if (static_cast<std::uint64_t>(p.bytesPerLine) < needed)
        return fail(
            HOTKEY_TRANSLATE_NOOP("UserText", "the scanner's line length does not fit its width"));

    if (!started_) {
        colour_ = p.format != FrameFormat::Gray;
        width_ = p.pixelsPerLine;
        image_ = {};
        image_.width = width_;
        // Any colour format gives 24 bits; grey gives 1 bit for 1-bit samples or when
        // thresholding, otherwise 8, so 16-bit grey is reduced to 8.
        image_.bitsPerPixel = colour_ ? 24 : (p.depth == 1 || threshold_) ? 1 : 8;
        image_.stride = imaging::Raster::minStride(width_, image_.bitsPerPixel);
        // With a known height memory is only reserved, and growTo() adds the rows; with an unknown
        // height nothing is reserved and expected_ stays 0.
        if (p.lines > 0) {
            const std::size_t bytes = static_cast<std::size_t>(p.lines) * image_.stride;
            if (bytes > kMaxImageBytes)
                return fail(
                    HOTKEY_TRANSLATE_NOOP("UserText", "the page is too large to hold in memory"));
            image_.pixels.reserve(bytes);
            preferHugePages(image_.pixels);
            // Single-colour frames come once per channel, so the page brings three times one
            // frame's bytes.
            expected_ = static_cast<std::uint64_t>(p.bytesPerLine) * p.lines *
                        (singleColour(p.format) ? 3 : 1);
        }
        started_ = true;
    } else if (!singleColour(p.format) || !colour_ || p.pixelsPerLine != width_) {
        return fail(
            HOTKEY_TRANSLATE_NOOP("UserText", "the scanner's frames do not belong to one page"));
    }
    frame_ = p;
    // Red, green and blue write byte 0, 1 or 2 of each 24-bit pixel; -1 means the frame carries
    // all channels.
    channel_ = p.format == FrameFormat::Red     ? 0
               : p.format == FrameFormat::Green ? 1
               : p.format == FrameFormat::Blue  ? 2
                                                : -1;
    linesInFrame_ = 0;
    partial_.clear();
    return true;
}

void FrameBuilder::growTo(int rows) {
    // Rows are added as they arrive: each is cleared while it is in the cache
    // instead of the whole page up front.
    if (rows <= rows_) return;
    // New rows are zero-filled, so channels that a single-colour frame has not yet written read as
    // 0.
    image_.pixels.resize(static_cast<std::size_t>(rows) * image_.stride, 0);
    rows_ = rows;
}

std::uint8_t FrameBuilder::sample(const std::uint8_t* line, int i) const {
    switch (frame_.depth) {
        case 1:
            // Bits are read most significant first, and a set bit becomes 255.
            return (line[i >> 3] >> (7 - (i & 7))) & 1 ? 255 : 0;
        case 16: {
            std::uint16_t v;
            // memcpy avoids an unaligned read; the value is in host byte order, and only its high
            // byte is kept.
            std::memcpy(&v, line + 2 * static_cast<std::size_t>(i), 2);
            return static_cast<std::uint8_t>(v >> 8);
        }
        default:
            return line[i];
    }
}

bool FrameBuilder::dropPage() {
    if (dropped_) return true;
    // Only a page whose current frame is the last, carries all channels, has a known height and
    // has no stored line yet can be dropped.
    if (!started_ || !frame_.lastFrame || channel_ >= 0 || frame_.lines <= 0 || linesStored_ > 0)
        return false;
    dropped_ = true;
    image_.pixels = {};
    rows_ = 0;
    // One reusable row buffer stands in for the page.
    line_.assign(image_.stride, 0);
    return true;
}

void FrameBuilder::storeLine(const std::uint8_t* line) {
    const int row = linesInFrame_;
    if (!dropped_ && row >= rows_) {
        // A line that would push the image past kMaxImageBytes is skipped without being counted.
        if (static_cast<std::uint64_t>(row + 1) * image_.stride > kMaxImageBytes) return;
        growTo(row + 1);
    }
    std::uint8_t* out = dropped_ ? line_.data() : image_.row(row);
    if (colour_) {
        if (channel_ < 0 && frame_.depth == 8) {
            // 8-bit RGB already has the result's interleaved layout.
            std::memcpy(out, line, static_cast<std::size_t>(width_) * 3);
        } else if (channel_ < 0) {
            for (int i = 0; i < width_ * 3; ++i) out[i] = sample(line, i);
        } else {
            for (int x = 0; x < width_; ++x) out[3 * x + channel_] = sample(line, x);
        }
    } else if (image_.bitsPerPixel == 8) {
        if (frame_.depth == 8)
            std::memcpy(out, line, width_);
        else
            for (int x = 0; x < width_; ++x) out[x] = sample(line, x);
    } else if (frame_.depth == 1) {
        // The device's set bit is black; ours is white.
        for (std::size_t i = 0; i < image_.stride; ++i)
            out[i] = static_cast<std::uint8_t>(~line[i]);
        // Clears the padding bits of the last byte: a width of 10 uses 2 bits there, so the mask
        // is 0xC0.
        if (int spare = width_ % 8)
            out[image_.stride - 1] &= static_cast<std::uint8_t>(0xFF << (8 - spare));
    } else {
        std::memset(out, 0, image_.stride);
        for (int x = 0; x < width_; ++x)
            if (sample(line, x) >= 128) out[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
    // Earlier frames of a three-pass page are not reported, because their rows still lack
    // channels.
    if (rowObserver_ && frame_.lastFrame) rowObserver_(row, out);
    ++linesInFrame_;
    ++linesStored_;
}

void FrameBuilder::add(const std::uint8_t* data, std::size_t size) {
    // Only within a frame: without one there is no line length to cut by.
    if (!started_ || frame_.bytesPerLine <= 0) return;
    // Counted in full for progress, including bytes past the line limit.
    received_ += size;
    const std::size_t bpl = static_cast<std::size_t>(frame_.bytesPerLine);
    // The limit is the known height, else the first frame's line count for later frames, else
    // none.
    const int limit = frame_.lines > 0 ? frame_.lines : maxLines_ > 0 ? maxLines_ : INT_MAX;
    while (size > 0 && linesInFrame_ < limit) {
        // Whole lines are stored straight from data; only a line split across calls is gathered in
        // partial_.
        if (partial_.empty() && size >= bpl) {
            storeLine(data);
            data += bpl;
            size -= bpl;
            continue;
        }
        const std::size_t take = std::min(size, bpl - partial_.size());
        partial_.insert(partial_.end(), data, data + take);
        data += take;
        size -= take;
        if (partial_.size() == bpl) {
            storeLine(partial_.data());
            partial_.clear();
        }
    }
}

bool FrameBuilder::endFrame() {
    // An incomplete trailing line is discarded.
    partial_.clear();
    if (linesInFrame_ == 0)
        return fail(HOTKEY_TRANSLATE_NOOP("UserText", "the scanner sent no image data"));
    // The first frame's line count sets the image height; later frames do not change it.
    if (maxLines_ == 0) maxLines_ = linesInFrame_;
    if (frame_.lastFrame) complete_ = true;
    return true;
}

imaging::Raster FrameBuilder::take(int xDpi, int yDpi) {
    imaging::Raster out = std::move(image_);
    out.height = maxLines_;
    // Trims the buffer to height times stride; a dropped page keeps no pixels, only its size and
    // depth.
    if (!dropped_) out.pixels.resize(static_cast<std::size_t>(out.height) * out.stride);
    out.xDpi = xDpi;
    out.yDpi = yDpi;
    // The reset keeps the threshold setting but clears the row observer and all other state.
    const bool threshold = threshold_;
    *this = FrameBuilder(threshold);
    return out;
}

}  // namespace acquisition
