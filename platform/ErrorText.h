#pragma once

#include "resources/UserText.h"

#include <QString>

namespace platform {

// Why a call of the system failed, by its error number, in the language of
// the interface: the system's own words follow the locale's message
// language, which need not be the one the program speaks.
QString errorText(int error);

// A text from code without Qt (the scanner's worker, the imaging control, the
// runtime folder), in the language installed; a text that nobody marked for
// translation stays as it is.
QString userText(const resources::UserText& text);

}  // namespace platform
