#pragma once

// The program's settings as tests set and read them: one section below
// HKEY_CURRENT_USER\Software\Q9X3\HotKey_Q9X3 of the sandbox's settings file.
// For tests that link hotkey_platform.

#include "TestFiles.h"
#include "platform/CRegSettings.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"

#include <QString>

#include <cstdint>

namespace testsupport {

// The settings file's bytes; empty when there is none.
inline QByteArray settingsBytes() {
    return readFile(platform::folders::settingsFile());
}

inline void openSection(CRegSettings& reg, const QString& section) {
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", section);
}

inline void storeDword(const QString& section, const QString& name, std::uint32_t value) {
    platform::LogPromptService quiet;
    CRegSettings reg(quiet);
    openSection(reg, section);
    reg.WriteDword(name, value);
}

inline void storeString(const QString& section, const QString& name, const QString& value) {
    platform::LogPromptService quiet;
    CRegSettings reg(quiet);
    openSection(reg, section);
    reg.WriteString(name, value);
}

inline std::uint32_t storedDword(const QString& section, const QString& name, std::uint32_t def) {
    platform::LogPromptService quiet;
    CRegSettings reg(quiet);
    openSection(reg, section);
    std::uint32_t value = 0;
    reg.ReadDword(name, value, def);
    return value;
}

inline QString storedString(const QString& section, const QString& name, const QString& def) {
    platform::LogPromptService quiet;
    CRegSettings reg(quiet);
    openSection(reg, section);
    QString value;
    reg.ReadString(name, value, def);
    return value;
}

}  // namespace testsupport
