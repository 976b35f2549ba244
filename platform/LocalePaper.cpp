#include "platform/LocalePaper.h"

#include <QByteArray>
#include <QList>

#include <langinfo.h>
#include <locale.h>

namespace platform {

namespace {

QByteArray paperLocaleName() {
    for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty()) return value;
    }
    return {};
}

// The countries whose locales print on Letter, for a locale this machine
// does not have installed.
bool letterTerritory(const QByteArray& locale) {
    static const QList<QByteArray> letter{"US", "CA", "MX", "CL", "CO", "CR", "GT",
                                          "PA", "PH", "PR", "SV", "VE", "NI", "DO"};
    const qsizetype underscore = locale.indexOf('_');
    if (underscore < 0) return false;
    return letter.contains(locale.mid(underscore + 1, 2));
}

}  // namespace

bool localeUsesLetterPaper() {
    const QByteArray name = paperLocaleName();
    if (name.isEmpty()) return false;
    if (locale_t loc = ::newlocale(LC_PAPER_MASK, name.constData(), nullptr)) {
        // The paper width is a number stored where a text would be.
        union {
            const char* string;
            unsigned int word;
        } width;
        width.string = ::nl_langinfo_l(_NL_PAPER_WIDTH, loc);
        ::freelocale(loc);
        return width.word == 216;
    }
    return letterTerritory(name);
}

}  // namespace platform
