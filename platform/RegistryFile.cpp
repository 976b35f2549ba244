#include "platform/RegistryFile.h"

#include "platform/Prompt.h"

#include "files/AtomicFile.h"
#include "files/FileCommit.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

namespace {

// Settings are a few kilobytes; a file far larger is not ours to parse.
constexpr qint64 kLargestFile = 16 * 1024 * 1024;

// A flock held for the lifetime of the object.
class WriteLock {
  public:
    explicit WriteLock(const QString& path) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        // Writers hold the lock for a few milliseconds; a holder that hangs
        // must not freeze this process for ever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() > deadline) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~WriteLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace

RegistryFile::RegistryFile(QString path) : path_(std::move(path)) {}

std::shared_ptr<RegistryFile> RegistryFile::forPath(const QString& path) {
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<RegistryFile>> files;
    std::lock_guard guard(mutex);
    auto& file = files[path];
    if (!file) file = std::make_shared<RegistryFile>(path);
    return file;
}

RegistryFile::Load RegistryFile::load(registry::Document& out) {
    int error = 0;
    auto id = identity(&error);
    if (!id) {
        if (error != ENOENT) return lastError_ = error, Load::Unreadable;
        out = {};
        return Load::Missing;
    }
    if (cachedIdentity_ && *cachedIdentity_ == *id) {
        out = cached_;
        return Load::Ok;
    }
    // Without blocking, and only a regular file (or a link to one): a FIFO
    // or device at the path must not hang the program.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) return lastError_ = errno, Load::Unreadable;
        out = {};
        return Load::Missing;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        lastError_ = errno;
        ::close(fd);
        return Load::Unreadable;
    }
    if (!S_ISREG(st.st_mode) || st.st_size > kLargestFile) {
        ::close(fd);
        return Load::Corrupt;
    }
    QByteArray bytes;
    bool readOk = true;
    for (char buffer[65536];;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readOk = false, lastError_ = errno;
        if (n <= 0) break;
        bytes.append(buffer, n);
        // Grown since it was looked at: judged by what it holds now.
        if (bytes.size() > kLargestFile) {
            ::close(fd);
            return Load::Corrupt;
        }
    }
    ::close(fd);
    if (!readOk) return Load::Unreadable;
    auto doc = registry::parse(bytes);
    if (!doc) {
        return Load::Corrupt;
    }
    // The identity is taken before reading: a change while reading makes the
    // next read parse again rather than trust a stale cache.
    cachedIdentity_ = id;
    cached_ = *doc;
    out = std::move(*doc);
    return Load::Ok;
}

bool RegistryFile::setAside(QString& message) {
    // Never over an earlier copy: each corrupt file is kept, numbered.
    QString bad = path_ + ".bad";
    const QByteArray from = QFile::encodeName(path_);
    int moved = -1;
    for (int n = 2; n < 1000; ++n) {
        moved =
            files::moveWithoutReplacing(from.toStdString(), QFile::encodeName(bad).toStdString());
        if (moved != EEXIST) break;
        bad = path_ + QStringLiteral(".bad.%1").arg(n);
    }
    if (moved != 0) {
        // The file stays; say so once, not at every read.
        if (!std::exchange(toldUnmovable_, true))
            message = QCoreApplication::translate(
                          "platform::RegistryFile",
                          "The settings file %1 cannot be read, and it cannot be moved aside. "
                          "The built-in settings are used, and changes are not saved. Move or "
                          "remove the file to make a new one.")
                          .arg(path_);
        return false;
    }
    files::syncFolder(QFile::encodeName(QFileInfo(path_).absolutePath()).toStdString());
    message = QCoreApplication::translate(
                  "platform::RegistryFile",
                  "The settings file %1 cannot be read, so it was kept as %2 and the built-in "
                  "settings are used. Choose your settings again in the settings window.")
                  .arg(path_, bad);
    return true;
}

std::optional<registry::Document> RegistryFile::read(PromptService& prompts) {
    registry::Document doc;
    switch (load(doc)) {
        case Load::Ok:
        case Load::Missing:
            toldUnusable_ = false;
            return doc;
        case Load::Unreadable:
            return std::nullopt;
        case Load::Corrupt:
            break;
    }
    // Someone else may be mending the file right now: decide under the lock.
    QString message;
    std::optional<registry::Document> result;
    {
        WriteLock lock(path_ + ".lock");
        switch (load(doc)) {
            case Load::Ok:
            case Load::Missing:
                result = doc;
                break;
            case Load::Unreadable:
                break;
            case Load::Corrupt:
                if (lock.held()) setAside(message);
                result = registry::Document{};
                break;
        }
    }
    // Shown after unlocking: a message box must not hold up other writers.
    if (!message.isEmpty()) prompts.showMessage(message);
    return result;
}

bool RegistryFile::update(const std::function<bool(registry::Document&)>& change,
                          PromptService& prompts) {
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) {
        struct stat st {};
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
            lastError_ = errno;
        else if (!S_ISDIR(st.st_mode))
            lastError_ = ENOTDIR;
        return false;
    }
    QString message;
    bool ok = false;
    {
        WriteLock lock(path_ + ".lock");
        if (!lock.held()) return lastError_ = errno, false;
        registry::Document doc;
        Load state = load(doc);
        // A corrupt file that cannot be kept aside is not overwritten either.
        if (state == Load::Corrupt && setAside(message)) state = Load::Missing;
        if (state == Load::Ok || state == Load::Missing) ok = !change(doc) || writeReplacing(doc);
    }
    if (!message.isEmpty()) prompts.showMessage(message);
    return ok;
}

bool RegistryFile::writeReplacing(const registry::Document& document) {
    // A settings file that is a link stays one: its target is replaced, with
    // the target's mode.
    QString target = path_;
    const QFileInfo link(path_);
    if (link.isSymLink()) {
        const QString resolved = link.canonicalFilePath();
        target = resolved.isEmpty() ? link.symLinkTarget() : resolved;
    }
    // Made beside the target and named in one step, on disk before the
    // lock is let go; a replaced file's permissions carry over.
    const std::string name = QFile::encodeName(target).toStdString();
    files::removeStaleTemporaries(
        QFile::encodeName(QFileInfo(target).absolutePath()).toStdString());
    files::AtomicFile file(name, {.durable = true, .keepMode = true});
    const QByteArray bytes = registry::serialise(document);
    if (!file.open() || !file.write(bytes.constData(), static_cast<std::size_t>(bytes.size())) ||
        !file.commit()) {
        lastError_ = file.errorCode();
        return false;
    }
    remember(document);
    return true;
}

std::optional<RegistryFile::Identity> RegistryFile::identity(int* error) const {
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0) {
        if (error) *error = errno;
        return std::nullopt;
    }
    return Identity{static_cast<unsigned long long>(st.st_dev),
                    static_cast<unsigned long long>(st.st_ino),
                    static_cast<unsigned long long>(st.st_size),
                    static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

void RegistryFile::remember(const registry::Document& document) {
    // We hold the lock, so the file is still the one just renamed into place.
    cachedIdentity_ = identity();
    cached_ = document;
}

}  // namespace platform
