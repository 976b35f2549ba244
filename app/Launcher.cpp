// HotKey_Q9X3 as started: hands a button press (or --run) to the running
// panel when there is one, loading nothing but the C library, and otherwise
// becomes the program itself (exec), which starts the GUI. Whatever this
// cannot decide at a glance -- other options, launch information that needs
// a message, an unusable private folder, no running panel -- the program
// decides, as it would have without the launcher.

#include "app/LaunchButtons.h"
#include "platform/InstanceClient.h"
#include "platform/LaunchVariables.h"
#include "platform/RuntimeFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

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
    if (argc > 1)
        return launch::functionIndex(function) >= 0 ? std::optional("RUN " + function)
                                                    : std::nullopt;

    const auto variables = platform::launchVariables();
    if (!variables) return std::string();  // started by hand
    if (variables->device != launch::kSupportedDevice) return std::nullopt;
    const int button = launch::buttonOf(variables->event);
    if (button == 0) return std::nullopt;
    return "BUTTON " + std::to_string(button);
}

// The exit status of a hand-over, or nothing when there is nobody to hand
// over to (or the start needs a closer look).
std::optional<int> handOver(int argc, char** argv) {
    const auto request = requestOf(argc, argv);
    if (!request) return std::nullopt;
    // The program says why a folder is unusable.
    const std::string folder = platform::runtime_folder::path();
    if (!platform::runtime_folder::isPrivate(folder)) return std::nullopt;
    const int fd = platform::instance::connect(folder + '/' + platform::instance::kSocketName);
    if (fd < 0) return std::nullopt;

    std::vector<std::string> lines{"RESTORE"};
    if (!request->empty()) lines.push_back(*request);
    const auto replies = platform::instance::forward(fd, lines, launch::kReplyTimeout);
    if (replies.size() < lines.size()) {
        std::fprintf(stderr, "HotKey_Q9X3: the running instance did not answer\n");
        return 1;
    }
    // A function asked for by --run that the running panel did not run: why.
    if (request->starts_with("RUN ") && replies.back().starts_with("DROPPED")) {
        std::fprintf(stderr, "HotKey_Q9X3: %s\n",
                     platform::instance::droppedWords(replies.back()).c_str());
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
