#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Machine-wide registrations of outside programs, kept in the App Paths
// files of folders::appPathsFiles() in registry-export format:
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\Winocr32.exe]
//   @="/usr/bin/gimagereader-qt6"
//
// The files are read at every lookup, so a program installed while the
// panel runs counts from the next scan on. A file that cannot be read or
// parsed registers nothing.
class AppPaths {
  public:
    // The key that registers program ("OUTLOOK.exe").
    static QString keyName(const QString& program);
    // True when a file holds the program's key; what the key holds does not matter.
    static bool isRegistered(const QString& program);
    // The default text of the program's key in the first file that gives one;
    // empty when none does.
    static QString registeredPath(const QString& program);
    // registeredPath(), else the first of fallbacks that is found on PATH (as
    // a full path); empty when neither gives a program.
    static QString find(const QString& program, const QStringList& fallbacks);
};

}  // namespace platform
