/*
 * Writes a file under a hidden temporary name beside its target and renames it over the target in
 * commit. open creates the temporary, write or stream() fill it, and commit or discard (the latter
 * also run by the destructor) ends it. Errors are kept as text with errno's message.
 */
#include "imaging/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace imaging {

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(const std::string& what) {
    error_ = what + " " + target_ + ": " + std::strerror(errno);
    return false;
}

bool AtomicFile::open() {
    // Reopening closes and removes any earlier temporary.
    discard();
    const auto slash = target_.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // A hidden name, so a folder view never shows the half-written file.
    temp_ = dir + "." + name + ".XXXXXX";
    // mkstemp fills in the XXXXXX in place, so temp_ then names the created file.
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0) {
        temp_.clear();
        return fail("Cannot create a file beside");
    }
    // mkstemp makes the file 0600; give it the mode a plain creation would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    return true;
}

std::FILE* AtomicFile::stream() {
    if (!stream_ && fd_ >= 0) stream_ = ::fdopen(fd_, "wb");
    return stream_;
}

bool AtomicFile::write(const void* data, std::size_t size) {
    // Once stream() is used, writes go through stdio so they stay in order with its buffered
    // output.
    if (stream_) return std::fwrite(data, 1, size, stream_) == size || fail("Cannot write");
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            // An interrupted write is retried, and a partial one continues where it stopped.
            if (errno == EINTR) continue;
            return fail("Cannot write");
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) return false;
    bool ok = true;
    if (stream_) {
        // fclose flushes the buffer and closes fd_ too, so a late write error shows up here.
        ok = std::fclose(stream_) == 0 || fail("Cannot write");
        stream_ = nullptr;
    } else {
        ok = ::close(fd_) == 0 || fail("Cannot write");
    }
    fd_ = -1;
    // The rename runs only after a clean close, so the target never gets a file with failed
    // writes. On any failure the temporary is removed.
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) ok = fail("Cannot save");
    if (!ok) {
        ::unlink(temp_.c_str());
    }
    temp_.clear();
    return ok;
}

void AtomicFile::discard() {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
        // fclose has already closed the descriptor, so only the field is reset.
        fd_ = -1;
    } else if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool writeAtomically(const std::string& path, const void* data, std::size_t size,
                     std::string* error) {
    AtomicFile file(path);
    if (file.open() && file.write(data, size) && file.commit()) return true;
    if (error) *error = file.error();
    return false;
}

}  // namespace imaging
