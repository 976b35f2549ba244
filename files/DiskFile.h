#pragma once

// An open file with a name and a position, the way the codecs are handed
// their files. Write failures throw FileError, which ends the operation
// that wrote.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace files {

class FileError : public std::runtime_error {
  public:
    FileError(const std::string& what, int error) : std::runtime_error(what), error_(error) {}
    int error() const { return error_; }  // errno

  private:
    int error_;
};

class DiskFile {
  public:
    enum Mode : unsigned {
        modeRead = 1,
        modeWrite = 2,
        modeReadWrite = modeRead | modeWrite,
        modeCreate = 4,  // create, or truncate an existing file
    };

    DiskFile() = default;
    ~DiskFile() { Close(); }
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    bool Open(const std::string& path, unsigned mode);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Bytes read; fewer at the end of the file.
    std::size_t Read(void* data, std::size_t size);
    void Write(const void* data, std::size_t size);
    std::int64_t Seek(std::int64_t offset, int whence);  // SEEK_SET, SEEK_CUR, SEEK_END
    std::int64_t SeekToEnd() { return Seek(0, SEEK_END); }

    int fd() const { return fd_; }
    const std::string& GetFilePath() const { return path_; }
    std::string GetFileName() const;

  private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace files
