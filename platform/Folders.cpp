/*
 * Builds the program's folder paths from XDG environment variables, falling back to paths below
 * the home folder. Before runtime() and temporary() hand out a folder, runtime_folder makes it
 * private. Either returns nothing when that fails. temporary() first makes the runtime folder
 * private, then its tmp subfolder.
 */
#include "platform/Folders.h"

#include "platform/ErrorText.h"

#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <string>

namespace platform::folders {

namespace {
const QString kProgram = QStringLiteral("HotKey_Q9X3");

// An unset, empty or relative variable is ignored. For example, XDG_DATA_HOME=data gives
// $HOME/.local/share, while an absolute value is used cleaned, without a trailing slash.
QString xdg(const char* variable, const QString& fallbackBelowHome) {
    QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return QDir::homePath() + fallbackBelowHome;
}
}  // namespace

QString documents() {
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt reports an empty path when it knows no documents location, and the home folder stands in
    // then.
    return path.isEmpty() ? QDir::homePath() : path;
}

QString data() {
    return xdg("XDG_DATA_HOME", "/.local/share") + "/" + kProgram;
}

QString settingsFile() {
    return xdg("XDG_CONFIG_HOME", "/.config") + "/Q9X3/" + kProgram + ".reg";
}

QStringList appPathsFiles() {
    // Empty entries are skipped, so "::/etc/xdg:" yields one folder, and an unset or all-empty
    // variable yields the default.
    QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(':', Qt::SkipEmptyParts);
    if (dirs.isEmpty()) dirs << QStringLiteral("/etc/xdg");
    QStringList files;
    for (const QString& dir : dirs) files << QDir::cleanPath(dir) + "/Q9X3/AppPaths.reg";
    return files;
}

bool ensurePrivateFolder(const QString& path, QString* why) {
    resources::UserText reason;
    // The path is passed in the local file name encoding, and the reason is translated only on
    // failure, when why is not null.
    if (runtime_folder::makePrivate(QFile::encodeName(path).toStdString(), &reason)) return true;
    if (why) *why = userText(reason);
    return false;
}

QString runtimePath() {
    return QFile::decodeName(QByteArray::fromStdString(runtime_folder::path()));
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
    // This runs only after the parent has passed the same check, so tmp is never made inside a
    // folder that was refused.
    if (!ensurePrivateFolder(path)) return std::nullopt;
    return path;
}

}  // namespace platform::folders
