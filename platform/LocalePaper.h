#pragma once

namespace platform {

// Whether the user's locale (LC_ALL, else LC_PAPER, else LANG) prints on
// Letter rather than A4 paper.
bool localeUsesLetterPaper();

}  // namespace platform
