#pragma once

// The private runtime folder, free of Qt so that the launcher
// (app/Launcher.cpp) finds the same folder as the program
// (platform/Folders.h) before it loads a GUI.

#include "resources/UserText.h"

#include <string>

namespace platform::runtime_folder {

// $XDG_RUNTIME_DIR/HotKey_Q9X3. Without XDG_RUNTIME_DIR:
// $TMPDIR/runtime-<uid>/HotKey_Q9X3 when runtime-<uid> is this user's and
// closed to others (it is made so when missing), else
// $XDG_CACHE_HOME/HotKey_Q9X3-runtime. A folder whose instance socket would
// not fit in a socket address is passed over as an unsafe one is; then
// passedOver, when given, says which and why.
std::string path(resources::UserText* passedOver = nullptr);

// Whether path is a real directory owned by this user with no access for
// group or others; why says what is wrong when it is not.
bool isPrivate(const std::string& path, resources::UserText* why = nullptr);
// Creates path (and parents) if missing, then checks it as isPrivate() does.
bool makePrivate(const std::string& path, resources::UserText* why = nullptr);

}  // namespace platform::runtime_folder
