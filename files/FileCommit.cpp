/*
 * Moves a file to a new name without replacing an existing one, falling back to link then unlink,
 * and flushes a folder's entries with fsync.
 */
#include "files/FileCommit.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace files {

int systemRenameNoReplace(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int moveWithoutReplacing(const std::string& from, const std::string& to, RenameNoReplace rename) {
    if (rename(from.c_str(), to.c_str()) == 0) return 0;
    // Other errors, EEXIST above all, are returned with from left in place.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

int syncFolder(const std::string& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return synced;
}

}  // namespace files
