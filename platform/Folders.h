#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The places the program reads and writes, after the XDG conventions.
namespace folders {

// The user's documents folder (XDG user dirs).
QString documents();
// $XDG_DATA_HOME/HotKey_Q9X3: the program's data folder (fax program and picture).
QString data();
// $XDG_CONFIG_HOME/Q9X3/HotKey_Q9X3.reg: the per-user settings file.
QString settingsFile();
// Machine-wide registrations of outside programs: Q9X3/AppPaths.reg in each
// of $XDG_CONFIG_DIRS (default /etc/xdg), most important first.
QStringList appPathsFiles();

// $XDG_RUNTIME_DIR/HotKey_Q9X3 (mode 0700, owned by the user): the lock and
// the socket of the single instance. Empty when the folder cannot be made
// private (it exists with other owner or open permissions): such a folder
// is refused, never used.
std::optional<QString> runtime();
// Where runtime() is: platform::runtime_folder::path().
QString runtimePath();
// runtime()/tmp (0700): temporary scan files.
std::optional<QString> temporary();

// Creates path (and parents) if missing, then checks that it is a real
// directory owned by this user with no access for group or others.
bool ensurePrivateFolder(const QString& path, QString* why = nullptr);

}  // namespace folders
}  // namespace platform
