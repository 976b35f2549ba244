/*
 * Writes through the buffered stdio stream of an AtomicFile, counting bytes so the test limit can
 * fail a write with ENOSPC. Only the first error is kept, with its errno, and every later write
 * returns false. commit() discards the file when any error was recorded and otherwise commits it.
 */
#include "acquisition/writers/FileSink.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace acquisition {

FileSink::FileSink(std::string target) : target_(std::move(target)), atomic_(target_) {}

FileSink::~FileSink() = default;

bool FileSink::fail(const std::string& what, int code) {
    // Later failures never replace the first message and code.
    if (error_.empty()) {
        error_ = what;
        errorCode_ = code;
    }
    return false;
}

bool FileSink::open() {
    if (!atomic_.open())
        return fail(target_ + ": " + std::strerror(atomic_.errorCode()), atomic_.errorCode());
    file_ = atomic_.stream();
    if (!file_) {
        const int e = errno;
        atomic_.discard();
        return fail(target_ + ": " + std::strerror(e), e);
    }
    // Large sequential writes: a bigger buffer saves system calls.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    return true;
}

bool FileSink::write(const void* data, std::size_t size) {
    if (!file_ || !error_.empty()) return false;
    // With failAfter(100), a 60-byte write after 50 bytes fails with nothing written.
    if (written_ + size > failAfter_) return fail(target_ + ": no space left on device", ENOSPC);
    if (size && std::fwrite(data, 1, size, file_) != size)
        return fail(target_ + ": " + std::strerror(errno), errno);
    written_ += size;
    return true;
}

bool FileSink::le16(std::uint16_t v) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    return write(b, 2);
}

bool FileSink::le32(std::uint32_t v) {
    // Little-endian: 0x12345678 goes out as 78 56 34 12.
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16),
                               static_cast<std::uint8_t>(v >> 24)};
    return write(b, 4);
}

bool FileSink::commit() {
    if (!file_) return fail(target_ + ": not open", 0);
    // Cleared first, so a second commit() fails as not open.
    file_ = nullptr;
    if (!error_.empty()) {
        atomic_.discard();
        return false;
    }
    if (!atomic_.commit())
        return fail(target_ + ": " + std::strerror(atomic_.errorCode()), atomic_.errorCode());
    return true;
}

}  // namespace acquisition
