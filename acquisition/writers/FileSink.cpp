#include "acquisition/writers/FileSink.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace acquisition {

FileSink::FileSink(std::string target) : target_(std::move(target)), atomic_(target_) {}

FileSink::~FileSink() = default;

bool FileSink::fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    return false;
}

bool FileSink::open() {
    if (!atomic_.open()) return fail(target_ + ": " + std::strerror(errno));
    file_ = atomic_.stream();
    if (!file_) {
        atomic_.discard();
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
    file_ = nullptr;
    if (!error_.empty()) {
        atomic_.discard();
        return false;
    }
    if (!atomic_.commit()) return fail(target_ + ": " + std::strerror(errno));
    return true;
}

}  // namespace acquisition
