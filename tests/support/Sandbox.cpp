#include "Sandbox.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace {
std::string root;

void setVar(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

struct Cleanup {
    ~Cleanup() {
        if (!root.empty() && !std::getenv("HOTKEY_KEEP_SANDBOX")) {
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        }
    }
} cleanup;
}  // namespace

const std::string& sandbox() {
    return root;
}

std::string sandboxPath(const std::string& below) {
    return root + "/" + below;
}

std::string sourceDir() {
    return envOr("HOTKEY_SOURCE_DIR", HOTKEY_DEFAULT_SOURCE_DIR);
}
std::string binaryDir() {
    return envOr("HOTKEY_BINARY_DIR", HOTKEY_DEFAULT_BINARY_DIR);
}

void enterSandbox() {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/hotkey-test-XXXXXX";
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot create the test sandbox");
    root = tmpl;
    namespace fs = std::filesystem;
    for (const char* sub : {"home", "home/.config", "home/.local/share", "home/.cache",
                            "home/Documents", "runtime", "etc-xdg"})
        fs::create_directories(root + "/" + sub);
    ::chmod((root + "/runtime").c_str(), 0700);
    setVar("HOME", root + "/home");
    setVar("XDG_CONFIG_HOME", root + "/home/.config");
    setVar("XDG_DATA_HOME", root + "/home/.local/share");
    setVar("XDG_CACHE_HOME", root + "/home/.cache");
    setVar("XDG_RUNTIME_DIR", root + "/runtime");
    setVar("XDG_CONFIG_DIRS", root + "/etc-xdg");
    setVar("SANE_CONFIG_DIR", sourceDir() + "/tests/fixtures/sane");
    ::unsetenv("HOTKEY_LAUNCH_DEVICE");
    ::unsetenv("HOTKEY_LAUNCH_EVENT");
    ::unsetenv("SANE_DEFAULT_DEVICE");
    // No notification reaches the desktop the tests run on.
    setVar("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // Nor does a test reach the machine's printers: a print test runs beside
    // a CUPS server of its own (private-cups.sh sets CUPS_SERVER); any other
    // test finds no print service, whatever the machine has.
    if (!std::getenv("CUPS_SERVER")) setVar("CUPS_SERVER", root + "/no-cups.sock");
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    if (!std::getenv("QT_QPA_PLATFORM")) setVar("QT_QPA_PLATFORM", "offscreen");
    // Tests, and the programs they start, speak the original program's
    // Chinese unless a test picks another language itself.
    setVar("LANGUAGE", "zh_CN");
}

}  // namespace testsupport
