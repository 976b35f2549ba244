#pragma once

// A little-endian archive over a byte buffer: storing appends to the
// buffer, loading reads it from the front and throws ArchiveError when it
// runs out.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace imaging {

class ArchiveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class CArchive {
  public:
    // Storing into buffer (appended to).
    explicit CArchive(std::vector<std::uint8_t>& buffer);
    // Loading from data[0, size); the bytes must outlive the archive.
    CArchive(const std::uint8_t* data, std::size_t size);

    bool IsStoring() const { return out_ != nullptr; }
    bool IsLoading() const { return out_ == nullptr; }
    std::size_t remaining() const { return size_ - pos_; }

    CArchive& operator<<(std::int32_t v) { return put(static_cast<std::uint32_t>(v), 4); }
    CArchive& operator<<(std::uint32_t v) { return put(v, 4); }
    CArchive& operator<<(std::uint16_t v) { return put(v, 2); }
    CArchive& operator>>(std::int32_t& v);
    CArchive& operator>>(std::uint32_t& v);
    CArchive& operator>>(std::uint16_t& v);

    void Write(const void* data, std::size_t size);
    void Read(void* data, std::size_t size);  // all of it, or ArchiveError

  private:
    CArchive& put(std::uint32_t v, int bytes);
    std::uint32_t get(int bytes);

    std::vector<std::uint8_t>* out_ = nullptr;
    const std::uint8_t* in_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
};

}  // namespace imaging
