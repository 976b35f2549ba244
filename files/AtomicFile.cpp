#include "files/AtomicFile.h"

#include "files/FileCommit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace files {

namespace {

// Every temporary and stage of the program is called this plus six random
// characters: short and fixed, whatever the length of the target's name.
constexpr char kPrefix[] = ".hkq9x3-";
constexpr std::size_t kNameLength = sizeof kPrefix - 1 + 6;

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string procPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

bool sameFile(int fd, const std::string& path) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Creates a hidden temporary file (or folder) in folder and returns it open
// and locked; the lock tells removeStaleTemporaries() that its owner lives.
// A cleaner may have taken the name between creation and locking: then the
// name no longer holds what was made, and another is made.
int createLocked(const std::string& folder, bool directory, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + kPrefix + "XXXXXX";
        int fd = -1;
        if (directory) {
            if (!::mkdtemp(name.data())) return -1;
            fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) {
                // Another instance's cleaner took the unlocked folder first.
                if (errno == ENOENT) continue;
                const int e = errno;
                ::rmdir(name.c_str());
                errno = e;
                return -1;
            }
        } else {
            fd = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd < 0) return -1;
        }
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (sameFile(fd, name)) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Removes a stage folder's entries (plain files only: nothing else is made
// there) and the folder.
void removeStage(const std::string& stage) {
    if (DIR* dir = ::opendir(stage.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
        }
        ::closedir(dir);
    }
    ::rmdir(stage.c_str());
}

// The same through descriptors: the stage open as stageFd, called name in
// the folder open as folderFd. Right even when the folder was renamed or
// moved since.
void removeStageAt(int stageFd, int folderFd, const std::string& name) {
    const int listed = ::dup(stageFd);
    if (listed >= 0) {
        if (DIR* dir = ::fdopendir(listed)) {
            ::rewinddir(dir);
            while (const dirent* entry = ::readdir(dir)) {
                const std::string entryName = entry->d_name;
                if (entryName == "." || entryName == "..") continue;
                ::unlinkat(::dirfd(dir), entryName.c_str(), 0);
            }
            ::closedir(dir);
        } else {
            ::close(listed);
        }
    }
    // Only an empty folder goes: whatever else took the name stays.
    ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
}

std::string randomSuffix() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::mt19937 random{std::random_device{}()};
    std::string s(6, 'A');
    for (char& c : s) c = kLetters[random() % (sizeof kLetters - 1)];
    return s;
}

bool isOurs(const char* name) {
    return std::strncmp(name, kPrefix, sizeof kPrefix - 1) == 0 && std::strlen(name) == kNameLength;
}

}  // namespace

AtomicFile::AtomicFile(std::string target, Options options)
    : target_(std::move(target)), options_(options), folder_(folderOf(target_)) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(const std::string& what, int code) {
    error_ = what + " " + target_ + ": " + std::strerror(code);
    code_ = code;
    errno = code;
    return false;
}

bool AtomicFile::open() {
    discard();
    const std::string folder = folder_.empty() ? std::string(".") : folder_;
    struct stat replaced {};
    const bool keep = options_.keepMode && ::stat(target_.c_str(), &replaced) == 0;
    // Unnamed: nothing is left behind, whatever ends the process.
    const mode_t mode = 0666;  // less the umask, as a plain creation
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ >= 0) {
        unnamed_ = true;
    } else {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail("Cannot create a file beside", errno);
        fd_ = createLocked(folder_, false, temp_);
        if (fd_ < 0) {
            temp_.clear();
            return fail("Cannot create a file beside", errno);
        }
        // mkstemp makes the file 0600; give it the mode a plain creation would.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, mode & ~mask);
    }
    if (keep && ::fchmod(fd_, replaced.st_mode & 07777) != 0) {
        const int e = errno;
        discard();
        return fail("Cannot create a file beside", e);
    }
    return true;
}

std::string AtomicFile::temporaryPath() const {
    if (fd_ < 0) return {};
    return unnamed_ ? procPath(fd_) : temp_;
}

std::FILE* AtomicFile::stream() {
    if (!stream_ && fd_ >= 0) stream_ = ::fdopen(fd_, "wb");
    return stream_;
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (stream_) return std::fwrite(data, 1, size, stream_) == size || fail("Cannot write", errno);
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("Cannot write", errno);
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes the stream, if any; the descriptor stays open (an unnamed file is
// named through it).
bool AtomicFile::closeFile() {
    if (stream_) {
        if (std::fflush(stream_) != 0) return fail("Cannot write", errno);
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) return false;
    bool ok = closeFile();
    if (ok && options_.durable && ::fsync(fd_) != 0) ok = fail("Cannot write", errno);
    if (ok && unnamed_) {
        // Named straight at the target when it is free; otherwise under a
        // short hidden name first, then renamed over it.
        const std::string self = procPath(fd_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno != EEXIST) {
                ok = fail("Cannot save", errno);
            } else {
                std::string hidden;
                for (int attempt = 0; attempt < 100 && hidden.empty(); ++attempt) {
                    // Only proposed here; linkat makes it or fails.
                    const std::string name = folder_ + kPrefix + randomSuffix();
                    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(),
                                 AT_SYMLINK_FOLLOW) == 0)
                        hidden = name;
                    else if (errno != EEXIST)
                        break;
                }
                if (hidden.empty()) {
                    ok = fail("Cannot save", errno);
                } else if (::rename(hidden.c_str(), target_.c_str()) != 0) {
                    const int e = errno;
                    ::unlink(hidden.c_str());
                    ok = fail("Cannot save", e);
                }
            }
        }
    } else if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        ok = fail("Cannot save", errno);
    } else if (ok) {
        temp_.clear();
    }
    // Closing reports a delayed write error (full disk on some file systems);
    // the target is then removed again rather than left truncated.
    int closed = 0;
    if (stream_) {
        closed = std::fclose(stream_);
        stream_ = nullptr;
    } else {
        closed = ::close(fd_);
    }
    fd_ = -1;
    if (ok && closed != 0) {
        ok = fail("Cannot write", errno);
        ::unlink(target_.c_str());
    }
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    unnamed_ = false;
    if (ok && options_.durable) syncFolder(folder_);
    return ok;
}

void AtomicFile::discard() {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
        fd_ = -1;
    } else if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    unnamed_ = false;
}

bool writeAtomically(const std::string& path, const void* data, std::size_t size,
                     std::string* error, int* errorCode) {
    AtomicFile file(path);
    if (file.open() && file.write(data, size) && file.commit()) return true;
    if (error) *error = file.error();
    if (errorCode) *errorCode = file.errorCode();
    return false;
}

void removeStaleTemporaries(const std::string& folder) {
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    DIR* dir = ::opendir(base.empty() ? "." : base.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isOurs(entry->d_name)) continue;
        const std::string path = base + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Only this user's; a live owner holds the lock.
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
            (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            sameFile(fd, path)) {
            if (S_ISDIR(st.st_mode))
                removeStage(path);
            else
                ::unlink(path.c_str());
        }
        ::close(fd);
    }
    ::closedir(dir);
}

OutputStage::OutputStage(std::string folder) : folder_(std::move(folder)) {
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

OutputStage::~OutputStage() {
    if (!stage_.empty()) {
        if (lock_ >= 0 && folderFd_ >= 0) {
            std::string name = stage_.substr(0, stage_.size() - 1);
            name = name.substr(name.rfind('/') + 1);
            removeStageAt(lock_, folderFd_, name);
        } else {
            removeStage(stage_);
        }
    }
    if (lock_ >= 0) ::close(lock_);
    if (folderFd_ >= 0) ::close(folderFd_);
}

bool OutputStage::open() {
    removeStaleTemporaries(folder_);
    // The stage is removed through this, wherever the folder goes meanwhile.
    folderFd_ = ::open(folder_.empty() ? "." : folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    lock_ = createLocked(folder_, true, stage_);
    if (lock_ < 0) {
        code_ = errno;
        error_ = std::strerror(code_);
        stage_.clear();
        return false;
    }
    stage_ += '/';
    return true;
}

std::string OutputStage::path(const std::string& name) const {
    return stage_ + name;
}

bool OutputStage::publish(const std::string& name, const std::string& wanted,
                          const std::function<std::string(const std::string&)>& next) {
    const std::string from = path(name);
    std::string to = wanted;
    int error = ENAMETOOLONG;
    for (int attempt = 0; attempt < 1000 && !to.empty(); ++attempt) {
        error = moveWithoutReplacing(from, to);
        if (error == 0) {
            published_ = to;
            return true;
        }
        if (error != EEXIST) break;
        // The same name again means it was freed meanwhile (another
        // instance's probe): try it once more.
        to = next(to);
        if (to.empty()) error = ENAMETOOLONG;
    }
    code_ = error;
    error_ = std::strerror(code_);
    return false;
}

}  // namespace files
