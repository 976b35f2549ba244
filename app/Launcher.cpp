// HotKey_Q9X3 as started: hands a button press (or --run) to the running
// panel when there is one, loading nothing but the C library, and otherwise
// becomes the program itself (exec), which starts the GUI. Whatever this
// cannot decide at a glance -- other options, launch information that needs
// a message, an unusable private folder, no running panel -- the program
// decides, as it would have without the launcher.

#include "app/LaunchButtons.h"
#include "platform/InstanceClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::chrono_literals;

// As long as the program waits for the replies of the running instance.
constexpr auto kReplyTimeout = 3000ms;

constexpr std::array<std::string_view, 8> kFunctions{"file",  "app1", "app2", "fax",
                                                     "email", "copy", "ocr",  "settings"};

bool knownFunction(std::string_view name) {
    for (std::string_view f : kFunctions)
        if (f == name) return true;
    return false;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The request line after RESTORE: "" when started by hand, nothing when the
// program has to look at the start itself.
std::optional<std::string> requestOf(int argc, char** argv) {
    std::string function;
    if (argc == 3 && std::strcmp(argv[1], "--run") == 0)
        function = argv[2];
    else if (argc == 2 && std::strncmp(argv[1], "--run=", 6) == 0)
        function = argv[1] + 6;
    else if (argc != 1)
        return std::nullopt;
    if (argc > 1) return knownFunction(function) ? std::optional("RUN " + function) : std::nullopt;

    const char* device = std::getenv("HOTKEY_LAUNCH_DEVICE");
    const char* event = std::getenv("HOTKEY_LAUNCH_EVENT");
    if (!device || !event) return std::string();  // started by hand
    if (device != launch::kSupportedDevice) return std::nullopt;
    for (size_t i = 0; i < launch::kButtonEvents.size(); ++i)
        if (equalsIgnoringCase(event, launch::kButtonEvents[i]))
            return "BUTTON " + std::to_string(i + 1);
    return std::nullopt;
}

// The private runtime folder, when it is there and private.
std::optional<std::string> runtimeFolder() {
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    if (!base || base[0] != '/') return std::nullopt;
    std::string folder = std::string(base) + "/HotKey_Q9X3";
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return std::nullopt;
    return folder;
}

// The tests' trace hook (platform/Trace.h), in test builds only.
void trace([[maybe_unused]] const std::string& line) {
#ifdef HOTKEY_TEST_HOOKS
    const char* path = std::getenv("HOTKEY_TRACE_FILE");
    if (!path || !*path) return;
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string bytes = std::to_string(::getpid()) + ' ' + line + '\n';
    [[maybe_unused]] ssize_t n = ::write(fd, bytes.data(), bytes.size());
    ::close(fd);
#endif
}

// The exit status of a hand-over, or nothing when there is nobody to hand
// over to (or the start needs a closer look).
std::optional<int> handOver(int argc, char** argv) {
    const auto request = requestOf(argc, argv);
    if (!request) return std::nullopt;
    const auto folder = runtimeFolder();
    if (!folder) return std::nullopt;
    const int fd = platform::instance::connect(*folder + "/instance.socket");
    if (fd < 0) return std::nullopt;

    std::vector<std::string> lines{"RESTORE"};
    if (!request->empty()) lines.push_back(*request);
    const auto replies = platform::instance::exchange(fd, lines, kReplyTimeout);
    std::string said = "forwarded: ";
    for (size_t i = 0; i < lines.size(); ++i) said += (i ? ", " : "") + lines[i];
    said += " -> ";
    for (size_t i = 0; i < replies.size(); ++i) said += (i ? ", " : "") + replies[i];
    trace(said);
    if (replies.size() < lines.size()) {
        std::fprintf(stderr, "HotKey_Q9X3: the running instance did not answer\n");
        return 1;
    }
    return 0;
}

// The program itself, installed beside this launcher or in the build tree.
std::string programPath() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string dir(self, static_cast<size_t>(n));
    dir.erase(dir.rfind('/'));
    for (const char* relative : {HOTKEY_PROGRAM_FROM_BINDIR, HOTKEY_PROGRAM_IN_BUILD}) {
        std::string path = dir + '/' + relative;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = handOver(argc, argv)) return *status;
    const std::string program = programPath();
    if (!program.empty()) ::execv(program.c_str(), argv);
    std::fprintf(stderr, "HotKey_Q9X3: cannot start %s: %s\n",
                 program.empty() ? "the program" : program.c_str(), std::strerror(errno));
    return 1;
}
