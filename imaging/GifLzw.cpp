#include "imaging/GifLzw.h"

#include "imaging/Files.h"

#include <cstring>

namespace imaging {
namespace {

constexpr int kMaxCode = 4095;

class BitWriter {
  public:
    void put(unsigned code, int bits) {
        acc_ |= std::uint64_t(code) << used_;
        used_ += bits;
        while (used_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ >>= 8;
            used_ -= 8;
        }
    }
    // The whole bytes, then the remaining bits in the low bits of one more.
    std::vector<std::uint8_t>& finish(int& tailBits) {
        tailBits = used_;
        if (used_ > 0) bytes_.push_back(static_cast<std::uint8_t>(acc_));
        return bytes_;
    }

  private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t acc_ = 0;
    int used_ = 0;
};

// Open addressing on (prefix code, next index); 8192 slots for at most 4096 codes.
class CodeTable {
  public:
    CodeTable() : keys_(kSlots), codes_(kSlots) { clear(); }
    void clear() { std::fill(keys_.begin(), keys_.end(), kEmpty); }
    int find(std::uint32_t key, std::uint32_t& slot) const {
        slot = (key * 2654435761u) >> 19;
        while (keys_[slot] != kEmpty) {
            if (keys_[slot] == key) return codes_[slot];
            slot = (slot + 1) & (kSlots - 1);
        }
        return -1;
    }
    void insert(std::uint32_t slot, std::uint32_t key, int code) {
        keys_[slot] = key;
        codes_[slot] = static_cast<std::uint16_t>(code);
    }

  private:
    static constexpr std::uint32_t kSlots = 8192;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    std::vector<std::uint32_t> keys_;
    std::vector<std::uint16_t> codes_;
};

struct BandCodes {
    std::vector<std::uint8_t> bytes;
    int tailBits = 0;  // bits used in the last byte; 0 when it is whole
};

// The state machine follows giflib's encoder: a code is written at the
// current width, and the width grows once the next free code no longer fits.
BandCodes encodeBand(int width, int first, int last, int minCodeSize, bool isFirst, bool isLast,
                     const std::function<const std::uint8_t*(int, std::uint8_t*)>& row) {
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int bits = minCodeSize + 1;
    int limit = 1 << bits;
    int next = endCode + 1;
    BitWriter out;
    CodeTable table;
    auto output = [&](int code) {
        out.put(static_cast<unsigned>(code), bits);
        if (next >= limit && code <= kMaxCode) limit = 1 << ++bits;
    };
    if (isFirst) output(clearCode);
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(width));
    int current = -1;
    for (int y = first; y < last; ++y) {
        const std::uint8_t* p = row(y, scratch.data());
        int x = 0;
        if (current < 0) current = p[x++];
        for (; x < width; ++x) {
            const std::uint32_t key = static_cast<std::uint32_t>(current) << 8 | p[x];
            std::uint32_t slot;
            const int code = table.find(key, slot);
            if (code >= 0) {
                current = code;
                continue;
            }
            output(current);
            current = p[x];
            if (next >= kMaxCode) {
                output(clearCode);
                next = endCode + 1;
                bits = minCodeSize + 1;
                limit = 1 << bits;
                table.clear();
            } else {
                table.insert(slot, key, next++);
            }
        }
    }
    if (current >= 0) output(current);
    // The next band starts from an empty table.
    output(isLast ? endCode : clearCode);
    BandCodes band;
    band.bytes = std::move(out.finish(band.tailBits));
    return band;
}

}  // namespace

std::vector<std::uint8_t> encodeGifLzw(
    int width, int height, int minCodeSize,
    const std::function<const std::uint8_t*(int, std::uint8_t*)>& row, int threads) {
    // Bands of at least a megapixel; small pictures stay in one.
    const std::int64_t pixels = std::int64_t(width) * height;
    const int bands = static_cast<int>(std::clamp<std::int64_t>(pixels >> 20, 1, threads * 2));
    std::vector<BandCodes> parts(static_cast<std::size_t>(bands));
    parallelBands(height, std::min(bands, height), [&](int band, int first, int last) {
        parts[static_cast<std::size_t>(band)] =
            encodeBand(width, first, last, minCodeSize, band == 0, last == height, row);
    });
    // Join the bit streams: each band continues at the bit where the previous ended.
    std::vector<std::uint8_t> joined;
    std::size_t total = 0;
    for (const BandCodes& b : parts) total += b.bytes.size();
    joined.reserve(total);
    int carryBits = 0;  // bits used in joined.back()
    for (const BandCodes& b : parts) {
        const int bandTail = b.tailBits;
        if (carryBits == 0) {
            joined.insert(joined.end(), b.bytes.begin(), b.bytes.end());
            carryBits = bandTail;
            continue;
        }
        for (std::size_t i = 0; i < b.bytes.size(); ++i) {
            const unsigned v = b.bytes[i];
            joined.back() = static_cast<std::uint8_t>(joined.back() | (v << carryBits));
            const bool lastByte = i + 1 == b.bytes.size();
            const int bitsHere = lastByte && bandTail ? bandTail : 8;
            if (carryBits + bitsHere > 8)
                joined.push_back(static_cast<std::uint8_t>(v >> (8 - carryBits)));
            if (lastByte) {
                const int used = carryBits + bitsHere;
                carryBits = used >= 8 ? used - 8 : used;
            }
        }
    }
    return joined;
}

}  // namespace imaging
