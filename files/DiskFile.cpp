/*
 * Wraps a POSIX file descriptor so codecs can read, write and seek a named file. Open reports
 * failure by returning false, while failed reads, writes and seeks throw FileError carrying the
 * errno.
 */
#include "files/DiskFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace files {

bool DiskFile::Open(const std::string& path, unsigned mode) {
    // Any descriptor held from an earlier Open is closed first, so one DiskFile never holds two.
    Close();
    int flags = O_CLOEXEC;
    if ((mode & modeReadWrite) == modeReadWrite)
        flags |= O_RDWR;
    else if (mode & modeWrite)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    // Creating also truncates, so an existing file loses its old content.
    if (mode & modeCreate) flags |= O_CREAT | O_TRUNC;
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0) return false;
    path_ = path;
    return true;
}

void DiskFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::size_t DiskFile::Read(void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd_, p + done, size - done);
        // A read interrupted by a signal is retried, not reported.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError("Cannot read " + path_ + ": " + std::strerror(errno), errno);
        // At end of file the short count is returned: asking for 100 bytes with 60 left gives 60.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void DiskFile::Write(const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes would loop forever, so it is reported as ENOSPC.
        if (n <= 0) {
            const int e = n < 0 ? errno : ENOSPC;
            throw FileError("Cannot write " + path_ + ": " + std::strerror(e), e);
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

std::int64_t DiskFile::Seek(std::int64_t offset, int whence) {
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0) throw FileError("Cannot seek in " + path_ + ": " + std::strerror(errno), errno);
    return at;
}

std::string DiskFile::GetFileName() const {
    const auto slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

}  // namespace files
