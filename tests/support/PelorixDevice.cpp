/*
 * Drives the simulated scanner through files in a private SANE configuration folder. The
 * constructor creates the folder, a dll.conf naming the backend, an empty buttons file and
 * pelorix.conf, then points SANE_CONFIG_DIR and LD_LIBRARY_PATH at it until the destructor
 * restores the earlier values. Settings live in a map that writeConfig rewrites to pelorix.conf
 * after each set or unset. Buttons are lines in the buttons file, edited under an exclusive flock,
 * and what the device did is read back from events.log. Free helpers decode sheet numbers, poll
 * conditions and load the realistic page once.
 */
#include "PelorixDevice.h"

#include "Sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace testsupport {

namespace fs = std::filesystem;

namespace {
// A missing file yields an empty string, so callers see no lines rather than an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}
}  // namespace

std::string PelorixDevice::backendDir() {
    return binaryDir() + "/sane-backends";
}

std::string PelorixDevice::realisticPage() {
    return backendDir() + "/pelorix-page-300.ppm";
}

PelorixDevice::PelorixDevice(const std::string& name) {
    dir_ = sandbox() + "/" + name;
    fs::create_directories(dir_);
    std::ofstream(dir_ + "/dll.conf") << "pelorix\n";
    // The buttons file is created empty, so no button reads as held from the start.
    std::ofstream(dir_ + "/buttons").flush();
    // A pace of 0 means no delay per row. The log and buttons paths are where events() and the
    // button methods look.
    settings_ = {{"page", realisticPage()},
                 {"pace", "0"},
                 {"log", dir_ + "/events.log"},
                 {"buttons", dir_ + "/buttons"}};
    writeConfig();

    // The caller's values are saved before environment() runs, since it appends the saved
    // LD_LIBRARY_PATH behind the backend folder.
    if (const char* v = std::getenv("SANE_CONFIG_DIR")) {
        hadConfigDir_ = true;
        savedConfigDir_ = v;
    }
    if (const char* v = std::getenv("LD_LIBRARY_PATH")) {
        hadLibraryPath_ = true;
        savedLibraryPath_ = v;
    }
    for (const auto& [key, value] : environment()) ::setenv(key.c_str(), value.c_str(), 1);
}

PelorixDevice::~PelorixDevice() {
    // A variable that was unset is unset again rather than left empty, so the process ends with
    // the environment it started with.
    if (hadConfigDir_)
        ::setenv("SANE_CONFIG_DIR", savedConfigDir_.c_str(), 1);
    else
        ::unsetenv("SANE_CONFIG_DIR");
    if (hadLibraryPath_)
        ::setenv("LD_LIBRARY_PATH", savedLibraryPath_.c_str(), 1);
    else
        ::unsetenv("LD_LIBRARY_PATH");
}

void PelorixDevice::numberSheets() {
    // Removing the counter file makes the next scan take number 1.
    fs::remove(dir_ + "/sheets");
    set("counter", dir_ + "/sheets");
}

int sheetNumber(const std::function<int(double xMm, double yMm)>& greyAt) {
    // The squares' middles (tools/sane-pelorix/README.md).
    int number = 0;
    // Each of the 8 bits is a square, the squares 12 mm apart starting 14 mm in and 8 mm down. A
    // dark square (grey below 128) sets its bit: dark squares at bits 0 and 2 give 5, and no dark
    // square gives 0.
    for (int bit = 0; bit < 8; ++bit)
        if (greyAt(14.0 + 12.0 * bit, 8.0) < 128) number |= 1 << bit;
    return number;
}

std::map<std::string, std::string> PelorixDevice::environment() const {
    // SANE's dll backend looks for libsane-pelorix.so.1 along LD_LIBRARY_PATH
    // before its own folder.
    std::string path = backendDir();
    // An empty saved path adds nothing, which avoids a trailing ':' whose empty entry would add
    // the current folder to the search.
    if (hadLibraryPath_ && !savedLibraryPath_.empty()) path += ":" + savedLibraryPath_;
    return {{"SANE_CONFIG_DIR", dir_}, {"LD_LIBRARY_PATH", path}};
}

void PelorixDevice::listTestDeviceFirst() {
    // Any earlier copy of the fixture's test.conf in the folder is overwritten.
    fs::copy_file(sourceDir() + "/tests/fixtures/sane/test.conf", dir_ + "/test.conf",
                  fs::copy_options::overwrite_existing);
    // The dll backend lists the last backend it loads first.
    std::ofstream(dir_ + "/dll.conf") << "pelorix\ntest\n";
}

void PelorixDevice::set(const std::string& key, const std::string& value) {
    settings_[key] = value;
    writeConfig();
}

void PelorixDevice::unset(const std::string& key) {
    settings_.erase(key);
    writeConfig();
}

void PelorixDevice::writeConfig() const {
    // Rewritten in place: the file is also the device's lock, which a
    // replaced file would lose.
    std::ofstream out(dir_ + "/pelorix.conf", std::ios::trunc);
    // std::map keeps its keys sorted, so the file lists settings in key order.
    for (const auto& [key, value] : settings_) out << key << ' ' << value << '\n';
}

void PelorixDevice::editButtons(const std::function<void(std::vector<std::string>&)>& change) {
    const std::string path = dir_ + "/buttons";
    // O_CLOEXEC keeps this descriptor, and so its lock, out of processes started meanwhile.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    ::flock(fd, LOCK_EX);
    std::vector<std::string> down = lines(readFile(path));
    change(down);
    std::string text;
    for (const std::string& line : down) text += line + "\n";
    // Truncating and then writing at offset 0 on the same descriptor keeps the file, and its lock,
    // instead of replacing it. A failed write closes the descriptor before throwing.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) < 0) {
        ::close(fd);
        throw std::runtime_error("cannot write " + path);
    }
    ::close(fd);
}

void PelorixDevice::hold(const std::string& button) {
    editButtons([&](std::vector<std::string>& down) { down.push_back(button); });
}

void PelorixDevice::release(const std::string& button) {
    // Removes every line exactly equal to the name. A pending "NAME press" line stays.
    editButtons([&](std::vector<std::string>& down) { std::erase(down, button); });
}

void PelorixDevice::press(const std::string& button) {
    // A "NAME press" line is a one-shot press, distinct from a held NAME line.
    editButtons([&](std::vector<std::string>& down) { down.push_back(button + " press"); });
}

bool PelorixDevice::pressPending(const std::string& button) const {
    for (const std::string& line : lines(readFile(dir_ + "/buttons")))
        if (line == button + " press") return true;
    return false;
}

std::vector<std::string> PelorixDevice::events() const {
    std::vector<std::string> out;
    for (const std::string& line : lines(readFile(dir_ + "/events.log"))) {
        const auto space = line.find(' ');
        // The first word (the process id) is cut off. A line with no space is kept whole.
        out.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return out;
}

int PelorixDevice::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& e : events())
        if (e.rfind(prefix, 0) == 0) ++n;
    return n;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // The condition is checked before the deadline, so one that holds on the last poll still
        // counts. Polls come every 20 ms.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

const PageImage& realisticPageImage() {
    // A function-local static is built once, on the first call, and shared by every later caller.
    static const PageImage page = [] {
        PageImage p;
        std::ifstream in(PelorixDevice::realisticPage(), std::ios::binary);
        std::string magic;
        int max = 0;
        in >> magic >> p.width >> p.height >> max;
        // Skips the single whitespace byte after the header's maximum value, where the binary rows
        // begin.
        in.get();
        // Each pixel takes three bytes, so 10 x 2 pixels read 60 bytes.
        p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
        in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
        return p;
    }();
    return page;
}

}  // namespace testsupport
