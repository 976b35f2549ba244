#include "platform/RuntimeFolder.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform::runtime_folder {

namespace {

const std::string kProgram = "HotKey_Q9X3";
// The longest socket file name the folder must hold (platform/InstanceClient.h).
constexpr std::size_t kLongestSocketName = sizeof "instance.socket" - 1;

// Whether the instance socket in folder fits in a socket address.
bool socketFits(const std::string& folder) {
    return folder.size() + 1 + kLongestSocketName < sizeof(sockaddr_un::sun_path);
}

// Without ".", ".." and repeated or trailing slashes.
std::string clean(const std::string& path) {
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string home() {
    const std::string value = variable("HOME");
    return value.empty() ? "/" : clean(value);
}

bool fail(const std::string& path, const char* reason, resources::UserText* why, int error = 0) {
    if (why) {
        *why = resources::UserText(reason, {path});
        why->systemError = error;
    }
    return false;
}

}  // namespace

bool isPrivate(const std::string& path, resources::UserText* why) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return fail(path, HOTKEY_TRANSLATE_NOOP("UserText", "%1: %2"), why, errno);
    if (!S_ISDIR(st.st_mode))
        return fail(path, HOTKEY_TRANSLATE_NOOP("UserText", "%1: not a directory"), why);
    if (st.st_uid != ::getuid())
        return fail(path, HOTKEY_TRANSLATE_NOOP("UserText", "%1: owned by another user"), why);
    if ((st.st_mode & 077) != 0)
        return fail(path, HOTKEY_TRANSLATE_NOOP("UserText", "%1: open to other users"), why);
    return true;
}

bool makePrivate(const std::string& path, resources::UserText* why) {
    const std::filesystem::path parent = std::filesystem::absolute(path).parent_path();
    std::error_code error;
    if (!std::filesystem::exists(parent, error) &&
        !std::filesystem::create_directories(parent, error))
        return fail(path, HOTKEY_TRANSLATE_NOOP("UserText", "%1: its parent folder cannot be made"),
                    why);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(path, HOTKEY_TRANSLATE_NOOP("UserText", "%1: %2"), why, errno);
    return isPrivate(path, why);
}

std::string path(resources::UserText* passedOver) {
    const std::string base = variable("XDG_RUNTIME_DIR");
    if (!base.empty() && base.front() == '/') {
        const std::string folder = clean(base) + "/" + kProgram;
        if (socketFits(folder)) return folder;
        // The program could not listen there: another place is taken.
        if (passedOver)
            *passedOver = resources::UserText(
                HOTKEY_TRANSLATE_NOOP("UserText",
                                      "%1: too long for the instance socket (at most %2 bytes)"),
                {folder, std::to_string(sizeof(sockaddr_un::sun_path) - 2 - kLongestSocketName)});
    }
    // A folder in the shared temporary folder counts only when it is ours and
    // closed to others, in a temporary folder where nobody can move another's
    // entries: whoever controls it could move the live folder away.
    const std::string tmpdir = variable("TMPDIR");
    std::error_code error;
    const std::string temp =
        std::filesystem::canonical(tmpdir.empty() ? "/tmp" : tmpdir, error).string();
    const std::string shared = temp + "/runtime-" + std::to_string(::getuid());
    struct stat st {};
    const bool tempSafe = ::stat(temp.c_str(), &st) == 0 &&
                          (st.st_uid == 0 || st.st_uid == ::getuid()) &&
                          ((st.st_mode & S_ISVTX) || (st.st_mode & 022) == 0);
    if (tempSafe && socketFits(shared + "/" + kProgram) && makePrivate(shared))
        return shared + "/" + kProgram;
    // Else a place in the home that only this user controls.
    const std::string cache = variable("XDG_CACHE_HOME");
    return (!cache.empty() && cache.front() == '/' ? clean(cache) : home() + "/.cache") + "/" +
           kProgram + "-runtime";
}

}  // namespace platform::runtime_folder
