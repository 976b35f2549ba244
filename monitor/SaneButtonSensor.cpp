#include "monitor/SaneButtonSensor.h"

#include <QtGlobal>

#include <sane/sane.h>

#include <vector>

namespace monitor {

namespace {
struct Sensor {
    SANE_Int option;
    int button;
    QString name;
};

// SANE's own wording for a read-only sensor: the device reports it, the
// frontend cannot set it.
bool isSensor(const SANE_Option_Descriptor& d) {
    return SANE_OPTION_IS_ACTIVE(d.cap) && (d.cap & SANE_CAP_SOFT_DETECT) &&
           !(d.cap & SANE_CAP_SOFT_SELECT) &&
           (d.type == SANE_TYPE_BOOL || d.type == SANE_TYPE_INT) && d.size == sizeof(SANE_Word) &&
           d.name;
}
}  // namespace

struct SaneButtonSensor::Impl {
    bool initialised = false;
    SANE_Handle handle = nullptr;
    std::vector<Sensor> sensors;
};

SaneButtonSensor::SaneButtonSensor(ButtonTable table, QString device)
    : d_(std::make_unique<Impl>()), table_(std::move(table)), device_(std::move(device)) {}

SaneButtonSensor::~SaneButtonSensor() {
    close();
    if (d_->initialised) sane_exit();
}

bool SaneButtonSensor::isOpen() const {
    return d_->handle != nullptr;
}

bool SaneButtonSensor::open() {
    if (d_->handle) return true;
    if (!d_->initialised) {
        SANE_Int version = 0;
        if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return false;
        d_->initialised = true;
    }
    const SANE_Device** list = nullptr;
    if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list) return false;

    const SANE_Device* chosen = nullptr;
    auto describe = [](const SANE_Device* dev) {
        return QString::fromUtf8(dev->vendor) + ' ' + QString::fromUtf8(dev->model);
    };
    QString wanted = device_.isEmpty() ? QString() : device_;
    if (wanted.isEmpty())
        for (auto p = list; *p && !chosen; ++p)
            if (describe(*p) == kDeviceDescription) chosen = *p;
    if (!chosen && wanted.isEmpty()) wanted = qEnvironmentVariable("SANE_DEFAULT_DEVICE");
    for (auto p = list; *p && !chosen; ++p)
        if (wanted.isEmpty() || wanted == QString::fromUtf8((*p)->name)) chosen = *p;
    if (!chosen) return false;

    const QByteArray name = QByteArray(chosen->name);
    description_ = describe(chosen);
    if (sane_open(name.constData(), &d_->handle) != SANE_STATUS_GOOD) {
        d_->handle = nullptr;
        return false;
    }
    d_->sensors.clear();
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* desc = sane_get_option_descriptor(d_->handle, i);
        if (!desc) break;
        if (!isSensor(*desc)) continue;
        const QString optionName = QString::fromUtf8(desc->name);
        if (int button = table_.buttonFor(optionName))
            d_->sensors.push_back({i, button, optionName});
    }
    if (d_->sensors.empty()) {
        close();  // nothing to watch: leave the scanner to others
        return false;
    }
    return true;
}

void SaneButtonSensor::close() {
    if (!d_->handle) return;
    sane_close(d_->handle);
    d_->handle = nullptr;
}

std::optional<ButtonSet> SaneButtonSensor::read() {
    if (!d_->handle) return std::nullopt;
    ButtonSet pressed;
    for (const Sensor& s : d_->sensors) {
        SANE_Word value = 0;
        if (sane_control_option(d_->handle, s.option, SANE_ACTION_GET_VALUE, &value, nullptr) !=
            SANE_STATUS_GOOD) {
            close();
            return std::nullopt;
        }
        if (value != 0) pressed.set(s.button);
    }
    return pressed;
}

QStringList SaneButtonSensor::sensorNames() const {
    QStringList names;
    for (const Sensor& s : d_->sensors) names << s.name + '=' + QString::number(s.button);
    return names;
}

}  // namespace monitor
