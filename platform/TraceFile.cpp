#include "platform/TraceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::trace_file {

// The variable is read only in test builds, so the installed program cannot
// be told to answer its own questions.
std::string path() {
#ifdef HOTKEY_TEST_HOOKS
    const char* value = std::getenv("HOTKEY_TRACE_FILE");
    return value ? value : "";
#else
    return {};
#endif
}

void append(std::string_view line) {
    appendTo(path(), line);
}

void appendTo(const std::string& file, std::string_view line) {
    if (file.empty()) return;
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // One write per line with O_APPEND keeps lines of several processes whole.
    std::string bytes = std::to_string(::getpid());
    bytes += ' ';
    bytes += line;
    bytes += '\n';
    [[maybe_unused]] ssize_t n = ::write(fd, bytes.data(), bytes.size());
    ::close(fd);
}

}  // namespace platform::trace_file
