#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace imaging {

// A file written under a temporary name beside its target and renamed into
// place by commit(). Until then the target is untouched; destroying an
// uncommitted AtomicFile removes the temporary file, so a failed writer
// leaves nothing behind.
class AtomicFile {
  public:
    explicit AtomicFile(std::string target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false (with error()) when that fails.
    bool open();
    int fd() const { return fd_; }
    // A stdio stream over fd(); the AtomicFile keeps owning it.
    std::FILE* stream();
    const std::string& temporaryPath() const { return temp_; }
    const std::string& target() const { return target_; }

    // Writes all of data; false on any error.
    bool write(const void* data, std::size_t size);

    // Flushes, closes and renames onto the target.
    bool commit();
    void discard();
    const std::string& error() const { return error_; }

  private:
    bool fail(const std::string& what);

    std::string target_;
    std::string temp_;
    std::string error_;
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
};

// Writes size bytes as the whole new content of path through an AtomicFile;
// false, with the reason in error when given, on any failure.
bool writeAtomically(const std::string& path, const void* data, std::size_t size,
                     std::string* error = nullptr);

}  // namespace imaging
