#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The text of a registry export file:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Q9X3\HotKey_Q9X3\File]
//   "Scanmode"=dword:00000000
//   "Filename"="File"
//   "Blob"=hex:01,02,03      (long hex data goes on over lines ending in ",\")
//
// Read from UTF-8 (with or without BOM) or UTF-16LE with BOM, LF or CRLF;
// "REGEDIT4" files too. Key and value names compare without case, as in the
// registry. Written as UTF-8 with LF.
namespace platform::registry {

enum Type : std::uint32_t {
    kNone = 0,
    kSz = 1,
    kExpandSz = 2,
    kBinary = 3,
    kDword = 4,
};

struct Value {
    QString name;  // empty: the key's default value ("@")
    std::uint32_t type = kNone;
    // kSz and kExpandSz: the UTF-8 bytes of the text, without terminator;
    // kDword: 4 bytes, little-endian; every other type: the raw bytes.
    QByteArray data;
};

struct Key {
    QString name;  // full name with root: HKEY_CURRENT_USER\Software\...
    std::vector<Value> values;

    const Value* value(const QString& valueName) const;
    void set(Value v);
    bool remove(const QString& valueName);
};

struct Document {
    std::vector<Key> keys;

    const Key* key(const QString& keyName) const;
    Key* key(const QString& keyName);
    // The key, appended when missing.
    Key& addKey(const QString& keyName);
    // Removes the key and every key below it.
    void removeKey(const QString& keyName);
};

struct ParseError {
    int line = 0;  // 1-based
    QString what;
};

// Nothing (and the first error) when the text is not a registry export. An
// empty file is an export without keys.
std::optional<Document> parse(const QByteArray& bytes, ParseError* error = nullptr);
QByteArray serialise(const Document& document);

QByteArray dwordBytes(std::uint32_t value);

}  // namespace platform::registry
