#pragma once

#include "platform/RegistryFormat.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

class PromptService;

// One registry export file used as a store shared by processes.
//
// Writers take an exclusive lock (flock on "<file>.lock" beside it), re-read
// the file, change it, write a temporary file in the same folder, sync it and
// rename it over the file. Readers need no lock: they see the old file or the
// new one, never a half-written one. A file that cannot be parsed is moved
// aside to "<file>.bad" and the user is told once (through the prompt
// service the caller gives); the store then starts empty.
class RegistryFile {
  public:
    explicit RegistryFile(QString path);

    // The one instance per path in this process (it caches the parsed file).
    static std::shared_ptr<RegistryFile> forPath(const QString& path);

    const QString& path() const { return path_; }

    // The file as it is now: empty when it does not exist (or was set aside),
    // nothing when it exists but cannot be read.
    std::optional<registry::Document> read(PromptService& prompts);

    // Applies change to the current contents under the lock and replaces the
    // file, unless change returns false. False when the file could not be
    // locked, read or written; the file is then unchanged.
    bool update(const std::function<bool(registry::Document&)>& change, PromptService& prompts);

    // The error number of the last read or update that failed because the
    // file or its folder could not be used (0: none known).
    int lastError() const { return lastError_; }
    // True once while the file stays unusable: a process says so once, not
    // at every section it opens. A read or write that works again resets it.
    bool firstToTellUnusable() { return !std::exchange(toldUnusable_, true); }

  private:
    struct Identity {
        unsigned long long device = 0, inode = 0, size = 0;
        long long mtimeNs = 0;
        bool operator==(const Identity&) const = default;
    };
    enum class Load { Ok, Missing, Unreadable, Corrupt };

    std::optional<Identity> identity(int* error = nullptr) const;
    Load load(registry::Document& out);
    // Moves the corrupt file aside; message gets what to tell the user.
    bool setAside(QString& message);
    bool writeReplacing(const registry::Document& document);
    void remember(const registry::Document& document);

    QString path_;
    std::optional<Identity> cachedIdentity_;
    registry::Document cached_;
    bool toldUnmovable_ = false;
    bool toldUnusable_ = false;
    int lastError_ = 0;
};

}  // namespace platform
