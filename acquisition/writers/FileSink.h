#pragma once

// Where the writers put their bytes: a buffered AtomicFile, put in place
// only when complete, so a failed write never leaves a partial file behind. Tests make it fail
// after N bytes to prove the writers' error paths.

#include "files/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace acquisition {

class FileSink {
  public:
    explicit FileSink(std::string target);
    ~FileSink();  // discards an uncommitted file
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    bool open();
    bool write(const void* data, std::size_t size);
    bool u8(std::uint8_t v) { return write(&v, 1); }
    bool le16(std::uint16_t v);
    bool le32(std::uint32_t v);
    bool commit();

    const std::string& error() const { return error_; }
    // errno of the failing write, 0 when none or not known.
    int errorCode() const { return errorCode_; }
    // Test seam: every write past this many bytes fails.
    void failAfter(std::size_t bytes) { failAfter_ = bytes; }

  private:
    bool fail(const std::string& what, int code);
    std::string target_;
    files::AtomicFile atomic_;
    std::string error_;
    int errorCode_ = 0;
    std::FILE* file_ = nullptr;
    std::size_t written_ = 0;
    std::size_t failAfter_ = static_cast<std::size_t>(-1);
};

}  // namespace acquisition
