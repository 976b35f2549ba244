// The sensor side of the worker: opens the device, names its read-only
// sensor options once and reads them on each request, so a backend that
// hangs in the middle of it takes only this process along.

#include "acquisition/worker/DeviceTitle.h"
#include "acquisition/worker/Protocol.h"
#include "acquisition/worker/Worker.h"

#include <sane/sane.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace acquisition::worker {

namespace {

using wire::Msg;

// SANE's own wording for a read-only sensor: the device reports it, the
// frontend cannot set it.
bool isSensor(const SANE_Option_Descriptor& d) {
    return SANE_OPTION_IS_ACTIVE(d.cap) && (d.cap & SANE_CAP_SOFT_DETECT) &&
           !(d.cap & SANE_CAP_SOFT_SELECT) &&
           (d.type == SANE_TYPE_BOOL || d.type == SANE_TYPE_INT) && d.size == sizeof(SANE_Word) &&
           d.name;
}

// Nothing found: an empty title.
void refuse() {
    wire::send(wire::kReportFd, Msg::Sensors, wire::Encoder().str({}).i64(0).bytes());
}

}  // namespace

int runSensors() {
    wire::Inbox inbox(wire::kControlFd);
    Msg type{};
    std::string payload;
    while (!inbox.next(&type, &payload))
        if (inbox.fill() != wire::Inbox::Fill::Data) return 0;
    if (type != Msg::SensorOpen) return 2;
    wire::Decoder request(payload);
    const std::string wantedName = request.str();
    const std::string wantedTitle = request.str();

    if (sane_init(nullptr, nullptr) != SANE_STATUS_GOOD) {
        refuse();
        std::_Exit(0);
    }
    const SANE_Device** list = nullptr;
    if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list) {
        refuse();
        std::_Exit(0);
    }
    const SANE_Device* chosen = nullptr;
    std::string wanted = wantedName;
    if (wanted.empty())
        for (auto p = list; *p && !chosen; ++p)
            if (deviceTitle(*p) == wantedTitle) chosen = *p;
    if (!chosen && wanted.empty())
        if (const char* env = std::getenv("SANE_DEFAULT_DEVICE")) wanted = env;
    for (auto p = list; *p && !chosen; ++p)
        if (wanted.empty() || wanted == (*p)->name) chosen = *p;
    SANE_Handle handle = nullptr;
    if (!chosen || sane_open(chosen->name, &handle) != SANE_STATUS_GOOD) {
        refuse();
        std::_Exit(0);
    }

    std::vector<SANE_Int> options;
    wire::Encoder sensors;
    std::vector<std::string> names;
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
        if (!d) break;
        if (!isSensor(*d)) continue;
        options.push_back(i);
        names.emplace_back(d->name);
    }
    sensors.str(deviceTitle(chosen)).i64(static_cast<std::int64_t>(options.size()));
    for (const std::string& name : names) sensors.str(name);
    if (!wire::send(wire::kReportFd, Msg::Sensors, sensors.bytes())) std::_Exit(0);

    for (;;) {
        while (!inbox.next(&type, &payload))
            if (inbox.fill() != wire::Inbox::Fill::Data) {
                // The program is done with the scanner: let others have it.
                sane_close(handle);
                sane_exit();
                std::_Exit(0);
            }
        if (type != Msg::SensorRead) continue;
        wire::Encoder values;
        bool ok = true;
        std::vector<SANE_Word> read(options.size(), 0);
        for (std::size_t k = 0; k < options.size() && ok; ++k)
            ok = sane_control_option(handle, options[k], SANE_ACTION_GET_VALUE, &read[k],
                                     nullptr) == SANE_STATUS_GOOD;
        values.i64(ok ? 1 : 0).i64(static_cast<std::int64_t>(read.size()));
        for (SANE_Word v : read) values.i64(v);
        if (!wire::send(wire::kReportFd, Msg::SensorValues, values.bytes())) std::_Exit(0);
    }
}

}  // namespace acquisition::worker
