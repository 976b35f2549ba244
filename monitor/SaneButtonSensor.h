#pragma once

#include "monitor/ButtonSensor.h"
#include "monitor/ButtonTable.h"

#include <memory>

namespace monitor {

// Reads the read-only sensor options that a SANE backend exposes for the
// device's buttons, mapped to buttons by the table.
class SaneButtonSensor final : public ButtonSensor {
  public:
    // device: the SANE device name; empty picks the Pelorix Q9X3 by vendor
    // and model, else $SANE_DEFAULT_DEVICE, else the first local device.
    SaneButtonSensor(ButtonTable table, QString device);
    ~SaneButtonSensor() override;

    bool open() override;
    void close() override;
    bool isOpen() const override;
    QString description() const override { return description_; }
    std::optional<ButtonSet> read() override;

    // The sensor options found at the last open: name and button.
    QStringList sensorNames() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    ButtonTable table_;
    QString device_;
    QString description_;
};

}  // namespace monitor
