#include "acquisition/writers/FileSink.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace acquisition {

FileSink::FileSink(std::string target) : target_(std::move(target)) {}

FileSink::~FileSink() {
    if (file_) {
        std::fclose(file_);
        ::unlink(temp_.c_str());
    }
}

bool FileSink::fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    return false;
}

bool FileSink::open() {
    std::string pattern = target_ + ".XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return fail(target_ + ": " + std::strerror(errno));
    temp_ = pattern;
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        ::unlink(temp_.c_str());
        return fail(target_ + ": " + std::strerror(errno));
    }
    // Large sequential writes: a bigger buffer saves system calls.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    return true;
}

bool FileSink::write(const void* data, std::size_t size) {
    if (!file_ || !error_.empty()) return false;
    if (written_ + size > failAfter_) return fail(target_ + ": no space left on device");
    if (size && std::fwrite(data, 1, size, file_) != size)
        return fail(target_ + ": " + std::strerror(errno));
    written_ += size;
    return true;
}

bool FileSink::le16(std::uint16_t v) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    return write(b, 2);
}

bool FileSink::le32(std::uint32_t v) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16),
                               static_cast<std::uint8_t>(v >> 24)};
    return write(b, 4);
}

bool FileSink::commit() {
    if (!file_) return fail(target_ + ": not open");
    bool ok = error_.empty() && std::fflush(file_) == 0;
    if (ok && ::fchmod(::fileno(file_), 0644) != 0) ok = false;
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0) ok = false;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) ok = false;
    if (!ok) {
        const int e = errno;
        ::unlink(temp_.c_str());
        return fail(target_ + ": " + std::strerror(e));
    }
    return true;
}

}  // namespace acquisition
