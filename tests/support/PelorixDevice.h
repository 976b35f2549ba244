#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A simulated Pelorix Q9X3 of this test's own (tools/sane-pelorix): a SANE
// configuration folder that names only it, at memory speed with the realistic
// page. While the object lives, SANE_CONFIG_DIR and LD_LIBRARY_PATH point at
// it, so this process and the processes it starts scan from it.
class PelorixDevice {
  public:
    explicit PelorixDevice(const std::string& name = "pelorix");
    ~PelorixDevice();
    PelorixDevice(const PelorixDevice&) = delete;
    PelorixDevice& operator=(const PelorixDevice&) = delete;

    static constexpr const char* kName = "pelorix:libusb:001:002";
    static std::string backendDir();
    static std::string realisticPage();

    const std::string& configDir() const { return dir_; }
    // The variables a process needs to find this device.
    std::map<std::string, std::string> environment() const;

    // SANE's test device listed first (the suite's test.conf), so that the
    // simulated scanner is not the first device.
    void listTestDeviceFirst();

    // pelorix.conf settings, read by the device at each sane_start.
    void set(const std::string& key, const std::string& value);
    void unset(const std::string& key);
    void setPace(double rowsPerSecond) { set("pace", std::to_string(rowsPerSecond)); }
    // "jammed", "no-docs", "cover-open", "io-error", "device-busy"; "@N" fails
    // the read of row N instead of sane_start; "none" clears it.
    void setStatus(const std::string& status) { set("status", status); }
    // Each scan from now on takes the next sheet number (from 1) and
    // carries it drawn in its top margin (see sheetNumber()).
    void numberSheets();

    // The buttons: held until released, or one press that the next read of
    // the sensor reports and takes away.
    void hold(const std::string& button);
    void release(const std::string& button);
    void press(const std::string& button);
    bool pressPending(const std::string& button) const;

    // What the device did, one event a line without the process id: "open",
    // "busy", "close", "start MODE DPI WxH", "end", "status ...", "sensor NAME 0|1".
    std::vector<std::string> events() const;
    int count(const std::string& prefix) const;

  private:
    void writeConfig() const;
    void editButtons(const std::function<void(std::vector<std::string>&)>& change);

    std::string dir_;
    std::map<std::string, std::string> settings_;
    std::string savedConfigDir_, savedLibraryPath_;
    bool hadConfigDir_ = false, hadLibraryPath_ = false;
};

// The realistic page as the device reads it (a binary PPM of RGB rows),
// loaded once.
struct PageImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* at(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    }
};
const PageImage& realisticPageImage();

// The sheet number a page of a numbering device carries, read through
// greyAt(x, y): the grey level (0..255) at that point of the paper in mm.
// 0 when the page has none.
int sheetNumber(const std::function<int(double xMm, double yMm)>& greyAt);

// Polls a condition until it holds or the time is up (a generous one: tests
// must pass on a loaded machine).
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace testsupport
