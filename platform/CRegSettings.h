#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {
class PromptService;
class RegistryFile;
namespace registry {
struct Document;
struct Value;
}  // namespace registry
}  // namespace platform

// The registry roots a store can open below. Only the current user's
// settings exist on this system; they live in one file (platform/RegistryFile.h).
enum class RegRoot { CurrentUser };
inline constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;

// Status codes of ReadBinary, with the numbers the registry uses.
inline constexpr int kRegSuccess = 0;
inline constexpr int kRegNotFound = 2;
inline constexpr int kRegMoreData = 234;

// The settings store on one section (a registry key), for example
//   CRegSettings reg(prompts);
//   reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "File");
//   reg.ReadDword("Scanmode", mode, 0);
//
// Every write goes to the settings file before the call returns (locked,
// re-read, replaced atomically), so several stores and several processes on
// one section never lose each other's values; the last write of a value wins.
// Reads always see the file as it is now. When no section is open or the
// value name is empty, every operation does nothing: reads leave their
// destination unchanged and ReadBinary returns kRegSuccess; after an Open
// that failed, reads give their defaults (ReadBinary kRegNotFound).
// Texts are UTF-8; the 255-byte limit of ReadString counts UTF-8 bytes.
class CRegSettings {
  public:
    // prompts: where the user is told about a settings file that cannot be
    // used; it must outlive the store.
    explicit CRegSettings(platform::PromptService& prompts);
    virtual ~CRegSettings();
    CRegSettings(const CRegSettings&) = delete;
    CRegSettings& operator=(const CRegSettings&) = delete;

    // Opens root\part1\part2\part3\part4, creating the section when it is
    // missing. When it can be neither opened nor created, the store stays
    // closed, its reads give their defaults, and the user is told why (once
    // per process while the file stays unusable). Does not close an open
    // section.
    virtual void Open(RegRoot root, const QString& part1, const QString& part2,
                      const QString& part3, const QString& part4);
    virtual void Close();

    // REG_BINARY, count bytes. Returns true when the value is in the file.
    virtual bool WriteBinary(const QString& name, const void* bytes, std::uint32_t count);
    // REG_SZ, stored without terminator.
    virtual bool WriteString(const QString& name, const QString& text);
    // REG_DWORD.
    virtual bool WriteDword(const QString& name, std::uint32_t value);

    // Copies at most size bytes of the value into buffer. Returns kRegSuccess,
    // kRegNotFound, or kRegMoreData when the value is longer than size.
    virtual int ReadBinary(const QString& name, void* buffer, std::uint32_t size);
    // A REG_SZ of at most 254 bytes (cut at its first zero byte); otherwise
    // (missing, another type, 255 bytes or more) out becomes def.
    virtual void ReadString(const QString& name, QString& out, const QString& def);
    // A REG_DWORD; otherwise (missing, another type or size) out becomes def.
    virtual void ReadDword(const QString& name, std::uint32_t& out, std::uint32_t def);
    // The same for callers that keep the number signed (bits unchanged).
    void ReadDword(const QString& name, int& out, int def);

    bool isOpen() const { return file_ != nullptr; }
    // The key path of the last Open ("Software\Q9X3\HotKey_Q9X3\File"), empty before.
    const QString& keyPath() const { return keyPath_; }

  private:
    // The full key name in the file, with its root.
    QString keyName() const;
    bool write(const platform::registry::Value& value);
    const platform::registry::Value* find(const std::optional<platform::registry::Document>& doc,
                                          const QString& name) const;

    platform::PromptService& prompts_;
    std::shared_ptr<platform::RegistryFile> file_;  // the open "key"; null when closed
    QString keyPath_;
    bool defaultsOnly_ = false;  // Open failed: reads give their defaults
};
