#pragma once

#include <QString>

#include <bitset>
#include <optional>

namespace monitor {

// Bit b set: button b (1..4) reads pressed.
using ButtonSet = std::bitset<5>;

// The scanner's button sensors: a device that is opened, read and closed
// again whenever the program needs the scanner.
class ButtonSensor {
  public:
    virtual ~ButtonSensor() = default;

    // False when the device is missing, in use, or has no button sensors.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The description handed to the program ("vendor model").
    virtual QString description() const = 0;
    // The buttons that read pressed now; nullopt when the device failed.
    virtual std::optional<ButtonSet> read() = 0;
};

}  // namespace monitor
