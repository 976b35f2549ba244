/*
 * Implements the settings store on one section of the user's settings file. Open builds the key
 * path, makes sure the section exists (adding it through RegistryFile::update when it is missing)
 * and keeps the shared file handle; if that fails, it switches to defaults-only mode and tells the
 * user. Every write goes through write, which edits the section inside an update. Every read
 * re-reads the whole file and looks the value up by name. Close drops the handle and clears
 * defaults-only mode, so reads do nothing until the next Open.
 */
#include "platform/CRegSettings.h"

#include "platform/ErrorText.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "platform/RegistryFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstring>

using platform::RegistryFile;
namespace registry = platform::registry;

namespace {
// ReadString's buffer: 255 bytes, zero-filled, so 254 bytes of text fit
// with room for the terminator the file does not store.
constexpr qsizetype kStringBuffer = 255;

// The limit is counted as the settings' original 8-bit Chinese code page
// counts: one byte for ASCII, two for any other character (four for one
// outside the basic plane), so what the name fields accept reads back.
qsizetype codePageBytes(const QString& text) {
    qsizetype n = 0;
    // Counts UTF-16 units, so a character outside the basic plane is two surrogates at two bytes
    // each. Example: "ab中" counts 1 + 1 + 2 = 4.
    for (QChar c : text) n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}
}  // namespace

CRegSettings::CRegSettings(platform::PromptService& prompts) : prompts_(prompts) {}

CRegSettings::~CRegSettings() {
    Close();
}

QString CRegSettings::keyName() const {
    return QStringLiteral("HKEY_CURRENT_USER\\") + keyPath_;
}

void CRegSettings::Open(RegRoot, const QString& part1, const QString& part2, const QString& part3,
                        const QString& part4) {
    // The root argument is not used; keyName always puts the current user's root in front of this
    // path.
    keyPath_ = part1 + '\\' + part2 + '\\' + part3 + '\\' + part4;
    auto file = RegistryFile::forPath(platform::folders::settingsFile());
    const QString key = keyName();
    auto doc = file->read(prompts_);
    bool exists = doc && doc->key(key);
    if (!exists) {
        exists = file->update(
            [&](registry::Document& d) {
                // Another store or process may have added the section since the read above, so the
                // update looks again before adding it.
                if (d.key(key)) return false;
                d.addKey(key);
                return true;
            },
            prompts_);
    }
    if (!exists) {
        // The store stays closed, but its reads give their defaults: a caller
        // that read into empty fields would scan to "/0001.Jpg".
        defaultsOnly_ = true;
        // lastError goes through errorText; zero means no system error was recorded, so a generic
        // reason is shown instead.
        if (file->firstToTellUnusable()) {
            const QString reason =
                file->lastError() != 0
                    ? platform::errorText(file->lastError())
                    : QCoreApplication::translate("CRegSettings", "the cause is unknown");
            prompts_.showMessage(
                QCoreApplication::translate(
                    "CRegSettings",
                    "HotKey_Q9X3 cannot read or create its settings file %1 (%2). It uses the "
                    "built-in settings, and changes are not saved.\nMake sure that the folder "
                    "%3 is a folder you can write to and that the settings file in it is "
                    "yours and readable.")
                    .arg(file->path(), reason, QFileInfo(file->path()).absolutePath()),
                platform::PromptIcon::Stop);
        }
        return;
    }
    // A successful Open ends the defaults-only mode of an earlier failed one and replaces any
    // handle already held.
    defaultsOnly_ = false;
    file_ = std::move(file);
}

void CRegSettings::Close() {
    file_.reset();
    defaultsOnly_ = false;
}

bool CRegSettings::WriteBinary(const QString& name, const void* bytes, std::uint32_t count) {
    return write({name, registry::kBinary,
                  QByteArray(static_cast<const char*>(bytes), static_cast<qsizetype>(count))});
}

bool CRegSettings::WriteString(const QString& name, const QString& text) {
    return write({name, registry::kSz, text.toUtf8()});
}

bool CRegSettings::WriteDword(const QString& name, std::uint32_t value) {
    return write({name, registry::kDword, registry::dwordBytes(value)});
}

bool CRegSettings::write(const platform::registry::Value& value) {
    // A closed store, including one in defaults-only mode, writes nothing and returns false.
    if (!file_ || value.name.isEmpty()) return false;
    const QString key = keyName();
    // A section removed meanwhile comes back with the value; a value that is
    // already stored costs no rewrite of the file.
    return file_->update(
        [&](registry::Document& d) {
            registry::Key& k = d.addKey(key);
            const registry::Value* old = k.value(value.name);
            // Returning false leaves the file untouched when the same name, type and bytes are
            // already stored.
            if (old && old->name == value.name && old->type == value.type &&
                old->data == value.data)
                return false;
            k.set(value);
            return true;
        },
        prompts_);
}

const platform::registry::Value* CRegSettings::find(
    const std::optional<platform::registry::Document>& doc, const QString& name) const {
    const registry::Key* key = doc ? doc->key(keyName()) : nullptr;
    return key ? key->value(name) : nullptr;
}

int CRegSettings::ReadBinary(const QString& name, void* buffer, std::uint32_t size) {
    // This must come before the next check: in defaults-only mode file_ is null, and the next
    // check would report success.
    if (defaultsOnly_ && !name.isEmpty()) return kRegNotFound;
    if (!file_ || name.isEmpty()) return kRegSuccess;
    const auto doc = file_->read(prompts_);
    const registry::Value* v = find(doc, name);
    if (!v) return kRegNotFound;
    // A value that is too long copies nothing and leaves buffer as it was. Example: a 12-byte
    // value with size 8 gives kRegMoreData.
    if (static_cast<std::uint64_t>(v->data.size()) > size) return kRegMoreData;
    if (!v->data.isEmpty()) std::memcpy(buffer, v->data.constData(), v->data.size());
    return kRegSuccess;
}

void CRegSettings::ReadString(const QString& name, QString& out, const QString& def) {
    // There is no return here because file_ is null in defaults-only mode, so the next line
    // returns with out already set to def.
    if (defaultsOnly_ && !name.isEmpty()) out = def;
    if (!file_ || name.isEmpty()) return;
    const auto doc = file_->read(prompts_);
    const registry::Value* v = find(doc, name);
    if (!v || v->type != registry::kSz ||
        codePageBytes(QString::fromUtf8(v->data)) >= kStringBuffer) {
        out = def;
        return;
    }
    // A stored zero byte ends the text, as the terminator would in the zero-filled buffer.
    const qsizetype zero = v->data.indexOf('\0');
    out = QString::fromUtf8(zero < 0 ? v->data : v->data.left(zero));
}

void CRegSettings::ReadDword(const QString& name, std::uint32_t& out, std::uint32_t def) {
    if (defaultsOnly_ && !name.isEmpty()) out = def;
    if (!file_ || name.isEmpty()) return;
    const auto doc = file_->read(prompts_);
    const registry::Value* v = find(doc, name);
    if (!v || v->type != registry::kDword || v->data.size() != 4) {
        out = def;
        return;
    }
    std::uint32_t n = 0;
    // The four bytes are read little-endian: 01 00 00 00 gives 1, and 00 01 00 00 gives 256.
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(v->data[i]);
    out = n;
}

void CRegSettings::ReadDword(const QString& name, int& out, int def) {
    // out goes in as the starting value, so a closed store, which leaves its destination alone,
    // leaves out unchanged.
    auto value = static_cast<std::uint32_t>(out);
    ReadDword(name, value, static_cast<std::uint32_t>(def));
    out = static_cast<int>(value);
}
