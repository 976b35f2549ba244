/*
 * Maps button names to buttons 1..4 and reads the monitor's settings section. Each value not yet
 * stored is written with its default, and that default is used. ButtonTable keeps its names
 * trimmed and non-empty, so a lookup only has to trim the query.
 */
#include "monitor/ButtonTable.h"

#include "platform/CRegSettings.h"

#include <algorithm>

namespace monitor {

QString eventName(int button) {
    static const std::array<QString, 4> kEvents{
        QStringLiteral("{0006E0ED-4E5D-4AAE-9121-3AD3FF19092A}"),
        QStringLiteral("{0006E0EE-4E5D-4AAE-9121-3AD3FF19092A}"),
        QStringLiteral("{0006E0EF-4E5D-4AAE-9121-3AD3FF19092A}"),
        QStringLiteral("{0006E0F0-4E5D-4AAE-9121-3AD3FF19092A}"),
    };
    return button >= 1 && button <= 4 ? kEvents[button - 1] : QString();
}

ButtonTable ButtonTable::defaults() {
    ButtonTable t;
    t.setNames(1, {"scan", "button-scan", "button-1", "button1"});
    t.setNames(2, {"copy", "button-copy", "button-2", "button2"});
    t.setNames(3, {"ocr", "button-ocr", "file", "button-file", "button-3", "button3"});
    t.setNames(4, {"email", "e-mail", "mail", "button-email", "button-4", "button4"});
    return t;
}

int ButtonTable::buttonFor(const QString& name) const {
    for (int b = 1; b <= 4; ++b)
        if (names_[b - 1].contains(name.trimmed(), Qt::CaseInsensitive)) return b;
    return 0;
}

const QStringList& ButtonTable::names(int button) const {
    static const QStringList kNone;
    return button >= 1 && button <= 4 ? names_[button - 1] : kNone;
}

void ButtonTable::setNames(int button, QStringList names) {
    if (button < 1 || button > 4) return;
    for (QString& n : names) n = n.trimmed();
    names.removeAll(QString());
    names_[button - 1] = std::move(names);
}

MonitorSettings MonitorSettings::load(CRegSettings& reg) {
    MonitorSettings s;
    // When the store is not open, load() returns the defaults and writes nothing.
    if (!reg.isOpen()) return s;
    // A one-character marker stands for a missing value, so an empty stored string, such as an
    // empty Device, stays empty instead of being reset.
    const QString kUnset = QStringLiteral("\x01");
    auto readString = [&](const QString& name, const QString& def) {
        QString value;
        reg.ReadString(name, value, kUnset);
        if (value == kUnset) {
            reg.WriteString(name, def);
            return def;
        }
        return value;
    };
    for (int b = 1; b <= 4; ++b) {
        // The default list is the current names joined by commas; splitting drops empty parts, so
        // "scan,,copy" gives two names.
        QString list = readString("Button" + QString::number(b), s.buttons.names(b).join(','));
        s.buttons.setNames(b, list.split(',', Qt::SkipEmptyParts));
    }
    s.device = readString("Device", s.device).trimmed();
    s.daemonUser = readString("DaemonUser", s.daemonUser).trimmed();

    // A stored 0xFFFFFFFF reads as missing and is replaced with the default.
    constexpr std::uint32_t kUnsetNumber = 0xFFFFFFFFu;
    auto readNumber = [&](const QString& name, std::uint32_t def) {
        std::uint32_t value = kUnsetNumber;
        reg.ReadDword(name, value, kUnsetNumber);
        if (value == kUnsetNumber) {
            reg.WriteDword(name, def);
            return def;
        }
        return value;
    };
    s.sensors = readNumber("Sensors", s.sensors ? 1 : 0) != 0;
    const std::uint32_t interval =
        readNumber("PollInterval", static_cast<std::uint32_t>(s.pollInterval.count()));
    // Reading the sensors more often would keep the device and the bus busy.
    s.pollInterval = std::max(kMinPollInterval, std::chrono::milliseconds(interval));
    return s;
}

MonitorSettings MonitorSettings::load(platform::PromptService& prompts) {
    CRegSettings reg(prompts);
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", kSection);
    return load(reg);
}

}  // namespace monitor
