#pragma once

#include <QString>

namespace platform {

// What the desktop hands a "mailto:" link to, the way xdg-email chooses it:
// the programs in $MAILER when that is set, else the desktop entry that
// `xdg-mime query default x-scheme-handler/mailto` names, when it is
// installed. Empty when neither gives a mail client.
QString mailClient();

}  // namespace platform
