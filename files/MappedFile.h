#pragma once

// One read-only memory mapping of a whole file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace files {

class MappedFile {
  public:
    MappedFile() = default;
    ~MappedFile() { unmap(); }
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the file's whole current length. An empty file cannot be mapped.
    bool map(int fd);
    bool map(const std::string& path);
    void unmap();

    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

    // Hints for a single pass from front to back / back to front.
    void adviseSequential() const;
    // Gives the pages of [offset, offset + length) back; they are read again
    // from the file if touched later. Keeps a streaming pass from holding
    // the whole file in memory.
    void release(std::size_t offset, std::size_t length) const;

  private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace files
