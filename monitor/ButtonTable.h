#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <chrono>

class CRegSettings;
namespace platform {
class PromptService;
}

namespace monitor {

// The device description the program accepts, and the event name it knows
// for each of the four buttons.
inline const QString kDeviceDescription = QStringLiteral("Pelorix Q9X3");
QString eventName(int button);  // empty outside 1..4

// Which sensor option (or scanbd action) name stands for which button.
class ButtonTable {
  public:
    // Names that common SANE backends give their button sensors.
    static ButtonTable defaults();

    // 1..4, or 0 when the name stands for none. Case does not matter.
    int buttonFor(const QString& name) const;
    const QStringList& names(int button) const;
    void setNames(int button, QStringList names);

  private:
    std::array<QStringList, 4> names_;
};

// The monitor's settings, section "Monitor" of the settings store:
//   "Button1".."Button4"  comma-separated sensor or action names
//   "Device"              SANE device to poll (empty: find the scanner)
//   "DaemonUser"          the user scanbd runs its scripts as
//   "Sensors"             1: read the sensors when scanbd does not run; 0: never
//                         (the scanner stays free for other scanning programs)
//   "PollInterval"        milliseconds between sensor reads (at least 500)
struct MonitorSettings {
    ButtonTable buttons = ButtonTable::defaults();
    QString device;
    QString daemonUser = QStringLiteral("saned");
    bool sensors = true;
    std::chrono::milliseconds pollInterval{500};

    static constexpr std::chrono::milliseconds kMinPollInterval{500};
    static inline const QString kSection = QStringLiteral("Monitor");

    // Reads the section; values that are missing are written with their
    // defaults, so the table can be found and edited.
    static MonitorSettings load(CRegSettings& section);
    // Opens the section itself; prompts tells about a settings file that cannot be used.
    static MonitorSettings load(platform::PromptService& prompts);
};

}  // namespace monitor
