/*
 * Picks the device to open: the first listed whose title matches wanted, else the preferred name,
 * else the first listed entry.
 */
#include "acquisition/worker/DeviceChoice.h"

namespace acquisition::worker {

DeviceChoice chooseDevice(const std::vector<ListedDevice>& listed, const std::string& wanted,
                          const char* preferred) {
    DeviceChoice choice;
    for (const ListedDevice& d : listed)
        if (d.name && !wanted.empty() && d.title == wanted) {
            choice = {d.name, wanted};
            break;
        }
    if (!choice.name.empty()) return choice;
    if (preferred && *preferred) {
        // A preferred name is used even when it is not listed, titled by itself unless a listed
        // entry of that name supplies a title, the last such entry winning.
        choice = {preferred, preferred};
        for (const ListedDevice& d : listed)
            if (d.name && choice.name == d.name) choice.title = d.title;
    } else if (!listed.empty() && listed[0].name) {
        choice = {listed[0].name, listed[0].title};
    }
    return choice;
}

}  // namespace acquisition::worker
