#pragma once

// The program's translations (compiled into the resources) and Qt's own,
// installed for one language. Interface texts are English in the code;
// zh_CN is the Chinese of the original program, anything else falls back to
// English.

#include "resources/FunctionTable.h"

#include <QLocale>
#include <QString>

namespace resources {

// Installs the translators for `locale` (the desktop's language by default:
// LANGUAGE, LC_ALL, LC_MESSAGES, LANG as Qt reads them), replacing any
// installed before. Returns the language chosen: "zh_CN" or "en".
QString installTranslations(const QLocale& locale = QLocale::system());

// The languages the program carries a translation for, e.g. {"en", "zh_CN"}.
QStringList translationLanguages();

// The name of a function as the interface shows it, in the language installed.
QString functionName(Function function);

}  // namespace resources
