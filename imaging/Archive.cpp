/*
 * Serialises integers little-endian into an appended vector, or reads them back from a fixed byte
 * range. The constructor chosen fixes the direction, and every read passes through Read's bounds
 * check.
 */
#include "imaging/Archive.h"

#include <cstring>

namespace imaging {

CArchive::CArchive(std::vector<std::uint8_t>& buffer) : out_(&buffer) {}

CArchive::CArchive(const std::uint8_t* data, std::size_t size) : in_(data), size_(size) {}

CArchive& CArchive::put(std::uint32_t v, int bytes) {
    // Least significant byte first: 0x0102 with 2 bytes appends 0x02 then 0x01.
    for (int i = 0; i < bytes; ++i) out_->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}

std::uint32_t CArchive::get(int bytes) {
    std::uint8_t b[4] = {};
    Read(b, static_cast<std::size_t>(bytes));
    std::uint32_t v = 0;
    // Builds the value from the last byte down, undoing put, so bytes 02 01 give 0x0102.
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[i];
    return v;
}

CArchive& CArchive::operator>>(std::int32_t& v) {
    v = static_cast<std::int32_t>(get(4));
    return *this;
}
CArchive& CArchive::operator>>(std::uint32_t& v) {
    v = get(4);
    return *this;
}
CArchive& CArchive::operator>>(std::uint16_t& v) {
    v = static_cast<std::uint16_t>(get(2));
    return *this;
}

void CArchive::Write(const void* data, std::size_t size) {
    if (!out_) throw ArchiveError("The archive is not open for storing.");
    const auto* p = static_cast<const std::uint8_t*>(data);
    out_->insert(out_->end(), p, p + size);
}

void CArchive::Read(void* data, std::size_t size) {
    if (out_) throw ArchiveError("The archive is not open for loading.");
    // Comparing size with what is left cannot underflow, because pos_ never passes size_.
    if (size > size_ - pos_) throw ArchiveError("Unexpected end of the archive.");
    if (size) std::memcpy(data, in_ + pos_, size);
    pos_ += size;
}

}  // namespace imaging
