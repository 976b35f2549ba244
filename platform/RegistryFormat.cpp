/*
 * Turns the bytes of a registry export into a Document and back. parse picks a text encoding from
 * the leading bytes and splits the text into lines. A Parser then walks the lines: the header
 * first, then bracketed key lines and value lines, whose data parseData turns into Value bytes.
 * Removals written as [-key] or name=- are applied as they appear. The Parser keeps hash indexes
 * on folded names so that repeated keys and values merge in place, while the public Key and
 * Document lookups scan linearly without case. serialise writes a version 5 header and UTF-8,
 * choosing quoted, dword or hex form for each value.
 */
#include "platform/RegistryFormat.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace platform::registry {

namespace {

const QString kHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kHeader4 = QStringLiteral("REGEDIT4");

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Decodes only to see whether the decoder reports an error; the decoded text itself is thrown
// away.
bool isUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    (void)text;
    return !utf8.hasError();
}

// A value's UTF-8 text; a U+FEFF at its start is a character of it, which
// QString::fromUtf8 would drop.
QString textOf(const QByteArray& utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(utf8);
}

// An 8-bit text that is not UTF-8: REGEDIT4 files were written in the
// Windows code page (Western: 1252).
QString decode8Bit(const QByteArray& bytes) {
    // A REGEDIT4 file whose bytes are valid UTF-8, as plain ASCII is, is read as UTF-8. Otherwise
    // it is read as windows-1252, and as Latin-1 only when this Qt build has no windows-1252
    // codec.
    if (isUtf8(bytes)) return textOf(bytes);
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid()) return cp1252(bytes);
    return QString::fromLatin1(bytes);
}

// A surrogate without its partner becomes U+FFFD, as a bad UTF-8 byte does:
// kept, it could not be written back as UTF-8.
QString pairedSurrogates(QString text) {
    // Steps over a high surrogate followed by a low one as a pair. Any other surrogate is
    // replaced, for example a low one at index 0 or a high one at the end.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

QString decode(const QByteArray& bytes) {
    // The leading bytes choose the decoding. FF FE is UTF-16LE and EF BB BF is UTF-8, each with
    // its mark cut off first. A REGEDIT4 start goes to the 8-bit path, and anything else is taken
    // as UTF-8.
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return pairedSurrogates(utf16(bytes.mid(2)));
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("REGEDIT4")) return decode8Bit(bytes);
    return QString::fromUtf8(bytes);
}

// Lower-cased, as names compare.
QString folded(const QString& name) {
    return name.toCaseFolded();
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the
// closing quote. Only \\ and \" are escapes; another backslash stays.
std::optional<QString> readQuoted(const QString& text, qsizetype& pos) {
    // Example: for "a\\b\"c"= starting at 0, out becomes a\b"c and pos stops on the '='. Without a
    // closing quote the result is nothing.
    if (pos >= text.size() || text[pos] != '"') return std::nullopt;
    QString out;
    for (++pos; pos < text.size(); ++pos) {
        QChar c = text[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\' && pos + 1 < text.size() && (text[pos + 1] == '\\' || text[pos + 1] == '"'))
            c = text[++pos];
        out += c;
    }
    return std::nullopt;
}

std::optional<QByteArray> readHexList(const QString& text) {
    QByteArray out;
    const QStringList parts = text.split(',', Qt::KeepEmptyParts);
    // Blank data is an empty byte list. Otherwise each comma-separated part must be one or two hex
    // digits after trimming. So "01, ff" gives two bytes, while "1ff" or an empty part between two
    // commas fails.
    if (text.trimmed().isEmpty()) return out;
    for (const QString& part : parts) {
        QString p = part.trimmed();
        bool ok = false;
        uint byte = p.toUInt(&ok, 16);
        if (!ok || p.size() > 2) return std::nullopt;
        out.append(static_cast<char>(byte));
    }
    return out;
}

// hex(1)/hex(2) data: UTF-16LE with terminator in version 5 files, bytes
// of the code page in REGEDIT4 files.
QByteArray textFromHex(const QByteArray& raw, bool utf16) {
    // Version 5 data is UTF-16LE. Every trailing NUL unit is dropped, not only the terminator, and
    // the text is kept as UTF-8. For example, 41,00,00,00 gives A.
    if (utf16) {
        // A text may begin with U+FEFF: it is a character here, not a mark.
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder(raw);
        while (text.endsWith(QChar(0))) text.chop(1);
        return text.toUtf8();
    }
    // REGEDIT4 data: trailing NUL bytes are cut, then the same UTF-8-or-code-page choice is made
    // as for a whole file.
    QByteArray text = raw;
    while (text.endsWith('\0')) text.chop(1);
    return decode8Bit(text).toUtf8();
}

// The start of the data chooses its form: a quoted text, dword:, or hex with an optional (type).
// Anything else sets why and yields nothing.
std::optional<Value> parseData(const QString& data, bool utf16Hex, QString& why) {
    Value v;
    if (data.startsWith('"')) {
        qsizetype pos = 0;
        auto text = readQuoted(data, pos);
        // Anything other than blanks after the closing quote makes the text malformed.
        if (!text || !data.mid(pos).trimmed().isEmpty()) {
            why = QStringLiteral("malformed text value");
            return std::nullopt;
        }
        v.type = kSz;
        v.data = text->toUtf8();
        // Trailing NULs are the terminator, as in hex(1) data: kept, they
        // would be lost when the text is written back (as hex(1)).
        while (v.data.endsWith('\0')) v.data.chop(1);
        return v;
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        QString digits = data.mid(6).trimmed();
        bool ok = false;
        uint number = digits.toUInt(&ok, 16);
        // Beyond what toUInt checks, the digits must be one to eight hex digits with no sign. So
        // dword:ffffffff is accepted, and dword:100000000 and dword:-1 are not.
        if (!ok || digits.isEmpty() || digits.size() > 8 || digits.startsWith('+') ||
            digits.startsWith('-')) {
            why = QStringLiteral("malformed dword value");
            return std::nullopt;
        }
        v.type = kDword;
        v.data = dwordBytes(number);
        return v;
    }
    if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
        // hex: alone is binary, and hex(N): gives type N read in hex, so hex(2) is kExpandSz. With
        // no colon, indexOf gives -1, colon > 0 fails and the value is malformed.
        qsizetype colon = data.indexOf(':');
        QString kind = data.left(colon).toLower();
        std::uint32_t type = kBinary;
        bool ok = colon > 0;
        if (ok && kind != QLatin1String("hex")) {
            ok = kind.startsWith(QLatin1String("hex(")) && kind.endsWith(')');
            if (ok) type = kind.mid(4, kind.size() - 5).toUInt(&ok, 16);
        }
        auto bytes = ok ? readHexList(data.mid(colon + 1)) : std::nullopt;
        if (!bytes) {
            why = QStringLiteral("malformed hex value");
            return std::nullopt;
        }
        v.type = type;
        // Only the two text types are converted to UTF-8. Other types, including a dword written
        // as hex(4), keep the listed bytes.
        v.data = (type == kSz || type == kExpandSz) ? textFromHex(*bytes, utf16Hex) : *bytes;
        return v;
    }
    why = QStringLiteral("unknown value type");
    return std::nullopt;
}

// Escapes exactly the two characters that readQuoted unescapes, so a text written here reads back
// unchanged; a backslash before n, for example, becomes \\n.
QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}

// Any control character below U+0020, such as a newline or tab, would break the line structure, so
// such text is written as hex instead.
bool plainText(const QString& text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
}

// Each byte becomes two hex digits joined by commas. Once a line passes 76 characters after a
// comma, it moves into out ending in a backslash, and the next line starts with two spaces. The
// last line stays in line for the caller.
void appendHex(QString& line, QString& out, const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        line += QString::asprintf("%02x", static_cast<unsigned char>(bytes[i]));
        if (i + 1 < bytes.size()) {
            line += ',';
            if (line.size() > 76) {
                out += line + QStringLiteral("\\\n");
                line = QStringLiteral("  ");
            }
        }
    }
}

// Each UTF-16 unit is written low byte first, then a two-byte NUL terminator, so "A" becomes
// 41,00,00,00, the bytes textFromHex reads back.
QByteArray utf16WithTerminator(const QByteArray& utf8) {
    QString text = textOf(utf8);
    QByteArray out;
    for (QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    out.append('\0').append('\0');
    return out;
}

QString valueLine(const Value& v, QString& out) {
    QString line = v.name.isEmpty() ? QStringLiteral("@=") : quoted(v.name) + '=';
    QString text = textOf(v.data);
    // Quoted form is used only when the bytes decode and re-encode to the same bytes and hold no
    // control characters; any other kSz falls through to hex(1).
    if (v.type == kSz && plainText(text) && text.toUtf8() == v.data) return line + quoted(text);
    // Exactly four bytes are reassembled little-endian, so bytes 78,56,34,12 give dword:12345678.
    // A kDword of any other length goes out as hex(4).
    if (v.type == kDword && v.data.size() == 4) {
        std::uint32_t n = 0;
        for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(v.data[i]);
        return line + QString::asprintf("dword:%08x", n);
    }
    QByteArray bytes = v.data;
    if (v.type == kSz || v.type == kExpandSz) bytes = utf16WithTerminator(v.data);
    // Type 3 is written as plain hex:, and every other type as hex(N) with N in lowercase hex,
    // which is the form parseData reads.
    line += v.type == kBinary ? QStringLiteral("hex:") : QString::asprintf("hex(%x):", v.type);
    appendHex(line, out, bytes);
    return line;
}

// Reads an export line by line into a document.
class Parser {
  public:
    // Lines are split on LF only; run cuts the CR that CRLF files leave at each line end.
    explicit Parser(const QByteArray& bytes) : lines_(decode(bytes).split('\n')) {}
    std::optional<Document> run(ParseError* error);

  private:
    // Each is false, with why_, for a line it cannot read.
    bool readHeader(const QString& trimmed);
    bool readKey(const QString& trimmed);
    bool readValue(const QString& trimmed, qsizetype* line);
    QString continued(QString data, qsizetype* line) const;
    void storeValue(Value value);
    void indexKeys();
    bool failed(const QString& why) {
        why_ = why;
        return false;
    }

    QStringList lines_;
    Document doc_;
    bool headerSeen_ = false;
    // Set by the header; it decides whether hex(1) and hex(2) data is read as UTF-16LE.
    bool version5_ = true;
    // Points into doc_.keys, so readKey sets it again after each push_back and clears it after a
    // removal; currentIndex_ picks its hash in valueIndex_.
    Key* current_ = nullptr;
    std::size_t currentIndex_ = 0;
    bool skipping_ = false;  // inside a [-deleted] key
    // Indexes by folded name, so that a file of many keys or values parses
    // in linear time; rebuilt after the rare removals.
    QHash<QString, std::size_t> keyIndex_;
    // One hash per key, in the same order as doc_.keys.
    std::vector<QHash<QString, std::size_t>> valueIndex_;
    QString why_;
};

// The header must be the first line that is not blank or a ';' comment. After it, a line starting
// with '[' is a key and any other line is a value. i is passed on so readValue can consume
// continuation lines, and lineNo stays at the first line of the failing entry.
std::optional<Document> Parser::run(ParseError* error) {
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        QString line = lines_[i];
        if (line.endsWith('\r')) line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';')) continue;
        const bool ok = !headerSeen_              ? readHeader(trimmed)
                        : trimmed.startsWith('[') ? readKey(trimmed)
                                                  : readValue(trimmed, &i);
        if (!ok) {
            if (error) *error = {lineNo, why_};
            return std::nullopt;
        }
    }
    // A file with nothing in it (not even the header) holds no keys.
    return std::move(doc_);
}

// Compared with case after trimming, so the header must match exactly apart from blanks around it.
bool Parser::readHeader(const QString& trimmed) {
    if (trimmed != kHeader5 && trimmed != kHeader4)
        return failed(QStringLiteral("not a registry export"));
    headerSeen_ = true;
    version5_ = trimmed == kHeader5;
    return true;
}

bool Parser::readKey(const QString& trimmed) {
    if (!trimmed.endsWith(']') || trimmed.size() < 3)
        return failed(QStringLiteral("malformed key"));
    QString name = trimmed.mid(1, trimmed.size() - 2);
    // [-name] removes that key and the keys below it from what has been read so far. Value lines
    // up to the next key line are then skipped. The indexes are rebuilt because positions have
    // shifted.
    if (name.startsWith('-')) {
        doc_.removeKey(name.mid(1));
        indexKeys();
        current_ = nullptr;
        skipping_ = true;
        return true;
    }
    // A key seen again, in any case, goes on from the earlier one and keeps the first spelling of
    // its name.
    const QString key = folded(name);
    auto found = keyIndex_.constFind(key);
    if (found == keyIndex_.constEnd()) {
        doc_.keys.push_back(Key{name, {}});
        valueIndex_.emplace_back();
        found = keyIndex_.insert(key, doc_.keys.size() - 1);
    }
    currentIndex_ = *found;
    current_ = &doc_.keys[currentIndex_];
    skipping_ = false;
    return true;
}

// A value line; line moves on over the lines its data goes on to.
bool Parser::readValue(const QString& trimmed, qsizetype* line) {
    QString name;
    qsizetype pos = 0;
    if (trimmed.startsWith('@')) {
        pos = 1;
    } else {
        auto quotedName = readQuoted(trimmed, pos);
        if (!quotedName) return failed(QStringLiteral("malformed value name"));
        name = *quotedName;
    }
    while (pos < trimmed.size() && trimmed[pos].isSpace()) ++pos;
    if (pos >= trimmed.size() || trimmed[pos] != '=') return failed(QStringLiteral("missing '='"));
    // Continuation lines are taken even inside a skipped key, so the loop does not read them as
    // separate values.
    const QString data = continued(trimmed.mid(pos + 1).trimmed(), line);
    if (skipping_) return true;
    if (!current_) return failed(QStringLiteral("value outside a key"));
    // An unquoted - deletes the value; the indexes are rebuilt only when something was removed.
    if (data == QLatin1String("-")) {
        if (current_->remove(name)) indexKeys();
        return true;
    }
    QString why;
    auto value = parseData(data, version5_, why);
    if (!value) return failed(why);
    value->name = name;
    storeValue(std::move(*value));
    return true;
}

// Long hex data goes on over lines that end with a backslash.
QString Parser::continued(QString data, qsizetype* line) const {
    // Only hex data goes on to the next line. For example, "01,02,\" followed by "03" joins to
    // 01,02,03. A backslash on the file's last line stays in the data, and readHexList then
    // rejects it.
    while (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive) && data.endsWith('\\') &&
           *line + 1 < lines_.size()) {
        data.chop(1);
        data += lines_[++*line].trimmed();
    }
    return data;
}

// A value of the current key: replaces the one of the same name.
void Parser::storeValue(Value value) {
    // A repeated value name replaces the type and data but keeps the value's position and the
    // first spelling of its name.
    auto& values = valueIndex_[currentIndex_];
    const QString valueKey = folded(value.name);
    if (auto at = values.constFind(valueKey); at != values.constEnd()) {
        Value& existing = current_->values[*at];
        existing.type = value.type;
        existing.data = std::move(value.data);
    } else {
        values.insert(valueKey, current_->values.size());
        current_->values.push_back(std::move(value));
    }
}

// Rebuilds both indexes from scratch in time linear in keys plus values; it is called only after
// removals.
void Parser::indexKeys() {
    keyIndex_.clear();
    valueIndex_.assign(doc_.keys.size(), {});
    for (std::size_t k = 0; k < doc_.keys.size(); ++k) {
        keyIndex_.insert(folded(doc_.keys[k].name), k);
        for (std::size_t v = 0; v < doc_.keys[k].values.size(); ++v)
            valueIndex_[k].insert(folded(doc_.keys[k].values[v].name), v);
    }
}

}  // namespace

// Little-endian: 0x12345678 becomes 78 56 34 12.
QByteArray dwordBytes(std::uint32_t value) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

const Value* Key::value(const QString& valueName) const {
    for (const Value& v : values)
        if (sameName(v.name, valueName)) return &v;
    return nullptr;
}

// The same replace-in-place rule as the parser's storeValue, found here by a linear scan.
void Key::set(Value v) {
    for (Value& existing : values) {
        if (sameName(existing.name, v.name)) {
            existing.type = v.type;
            existing.data = std::move(v.data);
            return;
        }
    }
    values.push_back(std::move(v));
}

// Removes the first value whose name matches without regard to case.
bool Key::remove(const QString& valueName) {
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const Value& v) { return sameName(v.name, valueName); });
    if (it == values.end()) return false;
    values.erase(it);
    return true;
}

const Key* Document::key(const QString& keyName) const {
    for (const Key& k : keys)
        if (sameName(k.name, keyName)) return &k;
    return nullptr;
}

Key* Document::key(const QString& keyName) {
    return const_cast<Key*>(static_cast<const Document*>(this)->key(keyName));
}

// Returns a reference into keys, which a later append to keys may invalidate.
Key& Document::addKey(const QString& keyName) {
    if (Key* k = key(keyName)) return *k;
    keys.push_back(Key{keyName, {}});
    return keys.back();
}

void Document::removeKey(const QString& keyName) {
    // Keys below are matched by the name plus a backslash, so removing A\B also removes A\B\C but
    // not A\BC.
    const QString below = keyName + '\\';
    std::erase_if(keys, [&](const Key& k) {
        return sameName(k.name, keyName) || k.name.startsWith(below, Qt::CaseInsensitive);
    });
}

std::optional<Document> parse(const QByteArray& bytes, ParseError* error) {
    return Parser(bytes).run(error);
}

// Always writes the version 5 header, a blank line before each key and LF endings, whatever the
// file that was read used.
QByteArray serialise(const Document& document) {
    QString out = kHeader5 + '\n';
    for (const Key& key : document.keys) {
        out += '\n' + QStringLiteral("[") + key.name + QStringLiteral("]\n");
        for (const Value& v : key.values) {
            QString rest;
            // valueLine returns the final line and puts any finished continuation lines into rest,
            // which is written first.
            QString last = valueLine(v, rest);
            out += rest + last + '\n';
        }
    }
    return out.toUtf8();
}

}  // namespace platform::registry
