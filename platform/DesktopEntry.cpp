/*
 * Reads desktop entry files. load opens a file of at most 1 MiB and passes its bytes to parse,
 * which keeps Name, Comment, Path and Exec from the [Desktop Entry] group with their escapes
 * undone. commandFor splits Exec with splitExec and expands the field codes in each argument. It
 * puts the given file in place of each file code, or at the end when Exec has none.
 */
#include "platform/DesktopEntry.h"

#include <QFile>

namespace platform {

namespace {

// The escapes of a string value: \s \n \t \r \\.
QString unescapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A lone backslash at the end of the value is kept as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
            case 's':
                out += u' ';
                break;
            case 'n':
                out += u'\n';
                break;
            case 't':
                out += u'\t';
                break;
            case 'r':
                out += u'\r';
                break;
            case '\\':
                out += u'\\';
                break;
            default:
                // An unknown escape keeps both characters, so \x stays \x.
                out += c;
                out += next;
        }
    }
    return out;
}

}  // namespace

bool DesktopEntry::looksLikeEntry(const QString& path) {
    return path.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive);
}

std::optional<DesktopEntry> DesktopEntry::load(const QString& path) {
    QFile file(path);
    // A desktop entry is a small text file; anything large is something else.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024) return std::nullopt;
    return parse(file.readAll());
}

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray& bytes) {
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    DesktopEntry entry;
    bool inGroup = false, seenGroup = false;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            // Any other group header ends the group. A repeated [Desktop Entry] header opens it
            // again, and its keys overwrite the earlier ones.
            inGroup = line == QLatin1String("[Desktop Entry]");
            seenGroup = seenGroup || inGroup;
            continue;
        }
        if (!inGroup) continue;
        const qsizetype eq = line.indexOf(u'=');
        // A line with no '=', or one that starts with '=', has no key and is skipped. A localised
        // key such as Name[de] is not equal to Name, so none of the tests below match it.
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unescapeValue(line.mid(eq + 1).trimmed());
        if (key == QLatin1String("Name"))
            entry.name_ = value;
        else if (key == QLatin1String("Comment"))
            entry.comment_ = value;
        else if (key == QLatin1String("Path"))
            entry.path_ = value;
        else if (key == QLatin1String("Exec"))
            entry.exec_ = value;
    }
    // Keys without a [Desktop Entry] header do not make an entry. A header with no keys gives an
    // entry whose fields are all empty.
    if (!seenGroup) return std::nullopt;
    return entry;
}

std::optional<QStringList> DesktopEntry::splitExec(const QString& exec) {
    QStringList args;
    QString current;
    bool inArg = false, quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            // Inside quotes a backslash escapes only ", `, $ and \; before any other character it
            // is kept literally.
            if (c == u'\\' && i + 1 < exec.size() &&
                QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                current += exec[++i];
            } else if (c == u'"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == u'"') {
            // An opening quote starts an argument even when nothing follows, so "" yields one
            // empty argument.
            quoted = true;
            inArg = true;
        } else if (c == u' ' || c == u'\t') {
            if (inArg) args << current;
            current.clear();
            inArg = false;
        } else {
            current += c;
            inArg = true;
        }
    }
    // Example: prog "a b gives nullopt, while prog "a b" c gives prog, a b, c.
    if (quoted) return std::nullopt;
    if (inArg) args << current;
    return args;
}

QStringList DesktopEntry::commandFor(const QString& file) const {
    const auto split = splitExec(exec_);
    if (!split || split->isEmpty()) return {};
    QStringList command;
    bool filePlaced = false;
    for (const QString& arg : *split) {
        // %F and %U count only as a whole argument; inside a longer argument they are dropped like
        // the other codes.
        if (arg == QLatin1String("%F") || arg == QLatin1String("%U")) {
            command << file;
            filePlaced = true;
            continue;
        }
        QString out;
        bool dropped = false;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg[i] != u'%' || i + 1 == arg.size()) {
                out += arg[i];
                continue;
            }
            const QChar code = arg[++i];
            if (code == u'%') {
                out += u'%';
            } else if (code == u'f' || code == u'u') {
                out += file;
                filePlaced = true;
            } else {
                dropped = true;  // %i %c %k and the deprecated codes
            }
        }
        // An argument that held only dropped codes, such as %i, disappears, while an empty one
        // written as "" stays.
        if (!out.isEmpty() || !dropped) command << out;
    }
    if (command.isEmpty()) return {};
    // Example: Exec=viewer --new gives viewer, --new, file.
    if (!filePlaced) command << file;
    return command;
}

}  // namespace platform
