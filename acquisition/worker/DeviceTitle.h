#pragma once

// A device as the program names it: "vendor model". Backends may leave
// either empty (null).

#include <sane/sane.h>

#include <string>

namespace acquisition::worker {

inline std::string deviceTitle(const SANE_Device* d) {
    return std::string(d->vendor ? d->vendor : "") + ' ' + (d->model ? d->model : "");
}

}  // namespace acquisition::worker
