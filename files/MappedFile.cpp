/*
 * Owns one private, read-only mapping of a regular file until unmap, a move or destruction. It
 * passes page hints to the kernel, and release drops whole pages so a streaming reader keeps
 * memory bounded.
 */
#include "files/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace files {

// The source is emptied so its destructor does not unmap the pages it handed over.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        // The old mapping is freed first; the self check keeps it from freeing its own.
        unmap();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool MappedFile::map(int fd) {
    unmap();
    struct stat st {};
    // Directories, other non-regular files and zero-length files all give false.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    const auto length = static_cast<std::size_t>(st.st_size);
    void* p = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return false;
    data_ = static_cast<const std::uint8_t*>(p);
    size_ = length;
    return true;
}

bool MappedFile::map(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = map(fd);
    ::close(fd);  // the mapping keeps the file
    return ok;
}

void MappedFile::unmap() {
    if (data_) ::munmap(const_cast<std::uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}

void MappedFile::adviseSequential() const {
    if (data_) ::madvise(const_cast<std::uint8_t*>(data_), size_, MADV_SEQUENTIAL);
}

void MappedFile::release(std::size_t offset, std::size_t length) const {
    if (!data_ || offset >= size_) return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Begin is rounded up and end down, so only pages wholly inside the range are dropped. With
    // 4096-byte pages, offset 100 and length 9000, that gives 4096 to 8192, one page.
    std::size_t begin = (offset + page - 1) / page * page;
    std::size_t end = std::min(offset + length, size_) / page * page;
    if (end > begin)
        ::madvise(const_cast<std::uint8_t*>(data_) + begin, end - begin, MADV_DONTNEED);
}

}  // namespace files
