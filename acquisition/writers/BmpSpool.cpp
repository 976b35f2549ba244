/*
 * Writes a bottom-up bitmap into a file sized in full before any row arrives. The constructor
 * writes the headers and palette, then starts a RowWriterThread whose store() gathers consecutive
 * rows into a batch and whose finish callback flushes the last batch. Each flush is one pwrite at
 * the batch's own offset. commit() joins the thread and names the file only if no write failed and
 * every row index was stored.
 */
#include "acquisition/writers/BmpSpool.h"

#include "imaging/PixelView.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace acquisition {

namespace {
void put16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// 300 dpi gives 11811 pixels per metre; zero or negative dpi gives 0.
std::uint32_t pelsPerMeter(int dpi) {
    return dpi > 0 ? static_cast<std::uint32_t>(std::lround(dpi / 0.0254)) : 0;
}
bool writeAll(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t at) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(at));
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        at += static_cast<std::uint64_t>(n);
    }
    return true;
}

}  // namespace

BmpSpool::BmpSpool(std::string path, int width, int height, int bits, int xDpi, int yDpi)
    : path_(std::move(path)), file_(path_), width_(width), height_(height), bits_(bits) {
    // Leaves fd_ at -1, so ok() is false and every row is ignored.
    if (width <= 0 || height <= 0 || (bits != 1 && bits != 8 && bits != 24)) return;
    const std::size_t dataBytes = (static_cast<std::size_t>(width) * bits + 7) / 8;
    // 101 pixels at 1 bit take 13 bytes, padded to 16.
    rowBytes_ = (dataBytes + 3) / 4 * 4;
    const std::size_t colours = bits == 24 ? 0 : std::size_t(1) << bits;
    // 62 bytes for 1 bit, 1078 for 8 bits, 54 for 24 bits.
    dataOffset_ = 14 + 40 + 4 * colours;
    const std::uint64_t fileSize = dataOffset_ + std::uint64_t(rowBytes_) * std::uint64_t(height);
    if (fileSize > 0xFFFFFFFFu) return;

    std::vector<std::uint8_t> h(dataOffset_, 0);
    h[0] = 'B';
    h[1] = 'M';
    put32(&h[2], static_cast<std::uint32_t>(fileSize));
    put32(&h[10], static_cast<std::uint32_t>(dataOffset_));
    put32(&h[14], 40);
    put32(&h[18], static_cast<std::uint32_t>(width));
    put32(&h[22], static_cast<std::uint32_t>(height));
    put16(&h[26], 1);
    put16(&h[28], static_cast<unsigned>(bits));
    put32(&h[34], static_cast<std::uint32_t>(rowBytes_ * static_cast<std::size_t>(height)));
    put32(&h[38], pelsPerMeter(xDpi));
    put32(&h[42], pelsPerMeter(yDpi));
    put32(&h[46], static_cast<std::uint32_t>(colours));
    for (std::size_t i = 0; i < colours; ++i) {
        // Grey entries with equal B, G and R; for 1 bit, index 0 is black and index 1 white.
        const auto v = static_cast<std::uint8_t>(bits == 1 ? (i ? 255 : 0) : i);
        h[54 + 4 * i] = h[55 + 4 * i] = h[56 + 4 * i] = v;
    }

    if (!file_.open()) return;
    fd_ = file_.fd();
    if (::ftruncate(fd_, static_cast<off_t>(fileSize)) != 0 ||
        !writeAll(fd_, h.data(), h.size(), 0)) {
        discard();
        return;
    }
    // Small enough to stay in the cache from the conversion to the write.
    batchRows_ = static_cast<int>(std::max<std::size_t>(1, (std::size_t(128) << 10) / rowBytes_));
    batch_.assign(rowBytes_ * static_cast<std::size_t>(batchRows_), 0);
    written_.assign(static_cast<std::size_t>(height), false);
    writer_.start((static_cast<std::size_t>(width) * bits + 7) / 8,
                  [this](int y, const std::uint8_t* row) { store(y, row); },
                  [this] {
                      if (!failed_) flush();
                  });
}

BmpSpool::~BmpSpool() {
    stop();
    discard();
}

void BmpSpool::putRow(int y, const std::uint8_t* row) {
    if (fd_ < 0) return;
    writer_.put(y, row);
}

void BmpSpool::discard() {
    if (fd_ < 0) return;
    file_.discard();
    fd_ = -1;
}

bool BmpSpool::flush() {
    if (batchCount_ == 0) return true;
    const int bottom = batchFirst_ + batchCount_ - 1;
    const std::uint8_t* from =
        batch_.data() + rowBytes_ * static_cast<std::size_t>(batchRows_ - batchCount_);
    // Row y sits height-1-y rows past the data, so the batch's bottom row has the lowest offset;
    // with height 10 and rows 2 to 4, the write starts at file row 5.
    const std::uint64_t at =
        dataOffset_ + std::uint64_t(rowBytes_) * std::uint64_t(height_ - 1 - bottom);
    // Cleared before the write, so a failed write drops the batch.
    batchCount_ = 0;
    if (writeAll(fd_, from, rowBytes_ * static_cast<std::size_t>(bottom - batchFirst_ + 1), at))
        return true;
    failed_ = true;
    return false;
}

void BmpSpool::store(int y, const std::uint8_t* row) {
    if (failed_ || y < 0 || y >= height_) return;
    // A gap, a repeated row or a full batch ends the current block.
    if (batchCount_ > 0 && (y != batchFirst_ + batchCount_ || batchCount_ == batchRows_) &&
        !flush())
        return;
    if (batchCount_ == 0) batchFirst_ = y;
    // Within the batch the lowest row comes first, as in the file.
    std::uint8_t* out =
        batch_.data() + rowBytes_ * static_cast<std::size_t>(batchRows_ - 1 - batchCount_);
    if (bits_ == 24) {
        imaging::swapRedBlue(row, out, width_);
    } else {
        std::memcpy(out, row, (static_cast<std::size_t>(width_) * bits_ + 7) / 8);
    }
    ++batchCount_;
    // A repeated row is counted once, so rowsWritten_ equals height_ only when every index has
    // arrived.
    if (!written_[static_cast<std::size_t>(y)]) {
        written_[static_cast<std::size_t>(y)] = true;
        ++rowsWritten_;
    }
}

bool BmpSpool::commit() {
    // Joining the thread runs its final flush before the checks.
    stop();
    if (fd_ < 0 || failed_ || rowsWritten_ != height_) {
        discard();
        return false;
    }
    // Cleared first, so the destructor's discard() leaves the committed file in place.
    fd_ = -1;
    return file_.commit();
}

}  // namespace acquisition
