#pragma once

// What the file name and folder fields of a profile page accept, and how a
// folder text becomes the absolute folder it names.

#include <QString>

namespace profiles {

struct Filtered {
    QString text;     // the text without the refused characters
    int removed = 0;  // how many were left out
};

// File names lose \ / * ? < > | : " and control characters.
Filtered filterFileName(const QString& text);
// Folders lose \ * ? < > | " ('/' separates folders here, '.' is an
// ordinary character of folder names); at most kFolderLimit characters stay.
inline constexpr int kFolderLimit = 255;
Filtered filterFolder(const QString& text);

// A file name is at most 255 bytes of UTF-8 here: the name, the four-digit
// counter and "." + the extension (three letters when none is chosen yet)
// must fit. A counter past 9999 that no longer fits is told when it comes.
inline constexpr int kMaxFileNameBytes = 255;
bool fileNameFits(const QString& name, const QString& extension);

// A leading "~" is the home folder, and a folder that does not start at the
// root lies in the home folder: the result never depends on the working
// folder of the process. An empty text stays empty.
QString absoluteFolder(const QString& folder);
// True when one of the folder's components is "..".
bool hasParentStep(const QString& folder);

}  // namespace profiles
