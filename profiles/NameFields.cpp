/*
 * Strips refused characters from file-name and folder text and counts how many went, checks that a
 * name with its counter and extension fits the byte limit, and turns folder text into a home-based
 * absolute path.
 */
#include "profiles/NameFields.h"

#include <QDir>

namespace profiles {

namespace {

Filtered filtered(const QString& text, QStringView forbidden, bool controls) {
    Filtered out;
    out.text.reserve(text.size());
    for (QChar c : text) {
        // Control characters here are code points below 0x20 and DEL (0x7F); only file names drop
        // them.
        if (forbidden.contains(c) || (controls && (c.unicode() < 0x20 || c.unicode() == 0x7F)))
            ++out.removed;
        else
            out.text += c;
    }
    return out;
}

}  // namespace

Filtered filterFileName(const QString& text) {
    return filtered(text, u"\\/*?<>|:\"", true);
}

Filtered filterFolder(const QString& text) {
    Filtered out = filtered(text, u"\\*?<>|\"", false);
    out.text.truncate(kFolderLimit);
    return out;
}

bool fileNameFits(const QString& name, const QString& extension) {
    // Example: extension "pdf" gives a tail of 4 + 1 + 3 = 8 bytes, so a name of at most 247 UTF-8
    // bytes fits.
    const qsizetype tail = 4 + 1 + (extension.isEmpty() ? 3 : extension.toUtf8().size());
    return name.toUtf8().size() + tail <= kMaxFileNameBytes;
}

QString absoluteFolder(const QString& folder) {
    if (folder.isEmpty() || folder.startsWith(QLatin1Char('/'))) return folder;
    const QString home = QDir::homePath();
    if (folder == QLatin1String("~")) return home + QLatin1Char('/');
    if (folder.startsWith(QLatin1String("~/"))) return home + folder.mid(1);
    return home + QLatin1Char('/') + folder;
}

bool hasParentStep(const QString& folder) {
    return folder.split(QLatin1Char('/')).contains(QLatin1String(".."));
}

}  // namespace profiles
