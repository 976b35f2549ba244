#pragma once

// Which of the devices the scanner interface lists a scan opens.

#include <string>
#include <vector>

namespace acquisition::worker {

struct ListedDevice {
    const char* name;   // the interface's name; null when a backend gave none
    std::string title;  // "vendor model"
};

struct DeviceChoice {
    std::string name;  // empty: no device
    std::string title;
};

// The device whose title is the one asked for; failing that, the one the
// user prefers (SANE_DEFAULT_DEVICE, null or empty for none), titled as
// listed when it is; failing that, the first listed.
DeviceChoice chooseDevice(const std::vector<ListedDevice>& listed, const std::string& wanted,
                          const char* preferred);

}  // namespace acquisition::worker
