#pragma once

// Putting a finished file at its name: without replacing a file that has
// that name, and on disk before the caller goes on.

#include <string>

namespace files {

// The kernel's rename that never replaces (renameat2 with RENAME_NOREPLACE):
// 0, or -1 with errno. A parameter below so that a test can stand in a file
// system that lacks it.
using RenameNoReplace = int (*)(const char* from, const char* to);
int systemRenameNoReplace(const char* from, const char* to);

// Gives the file at from the name to, unless something has that name
// already. 0 when moved, else the errno: EEXIST when to is taken, and from
// is then untouched. Where the file system has no such rename (EINVAL,
// ENOSYS, EOPNOTSUPP) a hard link does the same, as it fails on a taken
// name too.
int moveWithoutReplacing(const std::string& from, const std::string& to,
                         RenameNoReplace rename = systemRenameNoReplace);

// Writes a folder's entries to disk, so that a name just made there
// survives a power cut. 0 or the errno.
int syncFolder(const std::string& folder);

}  // namespace files
