#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::folders {

namespace {
const QString kProgram = QStringLiteral("HotKey_Q9X3");

QString xdg(const char* variable, const QString& fallbackBelowHome) {
    QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return QDir::homePath() + fallbackBelowHome;
}
}  // namespace

QString documents() {
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return path.isEmpty() ? QDir::homePath() : path;
}

QString data() {
    return xdg("XDG_DATA_HOME", "/.local/share") + "/" + kProgram;
}

QString settingsFile() {
    return xdg("XDG_CONFIG_HOME", "/.config") + "/Q9X3/" + kProgram + ".reg";
}

QStringList appPathsFiles() {
    QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(':', Qt::SkipEmptyParts);
    if (dirs.isEmpty()) dirs << QStringLiteral("/etc/xdg");
    QStringList files;
    for (const QString& dir : dirs) files << QDir::cleanPath(dir) + "/Q9X3/AppPaths.reg";
    return files;
}

bool ensurePrivateFolder(const QString& path, QString* why) {
    auto fail = [&](const QString& reason) {
        if (why) *why = path + ": " + reason;
        return false;
    };
    QByteArray native = QFile::encodeName(path);
    QFileInfo parent(QFileInfo(path).absolutePath());
    if (!parent.exists() && !QDir().mkpath(parent.absoluteFilePath()))
        return fail(QStringLiteral("cannot create the parent folder"));
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode)) return fail(QStringLiteral("not a directory"));
    if (st.st_uid != ::getuid()) return fail(QStringLiteral("owned by another user"));
    if ((st.st_mode & 077) != 0) return fail(QStringLiteral("open to other users"));
    return true;
}

QString runtimePath() {
    const QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!base.isEmpty() && QDir::isAbsolutePath(base))
        return QDir::cleanPath(base) + "/" + kProgram;
    // A folder in the shared temporary folder counts only when it is ours and
    // closed to others, in a temporary folder where nobody can move another's
    // entries: whoever controls it could move the live folder away.
    const QString temp = QDir::cleanPath(QDir::tempPath());
    const QString shared = temp + "/runtime-" + QString::number(::getuid());
    struct stat st {};
    const bool tempSafe = ::stat(QFile::encodeName(temp).constData(), &st) == 0 &&
                          (st.st_uid == 0 || st.st_uid == ::getuid()) &&
                          ((st.st_mode & S_ISVTX) || (st.st_mode & 022) == 0);
    if (tempSafe && ensurePrivateFolder(shared)) return shared + "/" + kProgram;
    // Else a place in the home that only this user controls.
    return xdg("XDG_CACHE_HOME", "/.cache") + "/" + kProgram + "-runtime";
}

std::optional<QString> runtime() {
    const QString path = runtimePath();
    if (!ensurePrivateFolder(path)) return std::nullopt;
    return path;
}

std::optional<QString> temporary() {
    auto base = runtime();
    if (!base) return std::nullopt;
    QString path = *base + "/tmp";
    if (!ensurePrivateFolder(path)) return std::nullopt;
    return path;
}

}  // namespace platform::folders
