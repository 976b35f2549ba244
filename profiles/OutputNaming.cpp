#include "profiles/OutputNaming.h"

#include "platform/ErrorText.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace profiles {

namespace {
// The longest file name, in bytes, the system's file systems take.
constexpr int kLongestName = 255;

// A dangling link counts as taken too: creating the name would follow it.
bool taken(const QString& path) {
    QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
}  // namespace

QString DefaultFolder() {
    const QString folder = platform::folders::documents() + QStringLiteral("/Pelorix/");
    // The documents folder itself may be missing on a fresh account.
    QDir().mkpath(folder);
    return folder;
}

QString MakeOutputName(QString& folder, const QString& fileName, const QString& extension,
                       const QStringList& sideExtensions) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    QString name = folder + fileName + QStringLiteral("0001.") + extension;
    // The counter is the four characters before "." + extension; a fifth
    // digit past 9999 pushes the earlier digits left, as the names always did.
    const int tail = 5 + static_cast<int>(extension.size());
    const auto used = [&](const QString& candidate) {
        if (taken(candidate)) return true;
        const QString stem = candidate.left(candidate.size() - extension.size());
        for (const QString& side : sideExtensions)
            if (taken(stem + side)) return true;
        return false;
    };
    for (int n = 2; used(name); ++n) {
        const int at = static_cast<int>(name.size()) - tail;
        name.replace(at, 4, QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')));
        if (QFile::encodeName(QFileInfo(name).fileName()).size() > kLongestName) return {};
    }
    return name;
}

void ShowNamesRunOut(platform::PromptService& prompts, const QString& outputName, QWidget* owner) {
    const QFileInfo info(outputName);
    prompts.showMessage(
        QCoreApplication::translate("profiles::OutputNaming",
                                    "The folder %1 holds too many numbered files named like %2: "
                                    "no further number fits in a file name. Choose another "
                                    "file name or folder.")
            .arg(info.path(), info.fileName()),
        platform::PromptIcon::Exclamation, platform::PromptButtons::Ok, owner);
}

QString WriteFailureCause(const QString& folder, qint64 needed) {
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() <= std::max<qint64>(needed, 0))
        return platform::errorText(ENOSPC);
    if (!QFileInfo(folder).isWritable()) return platform::errorText(EACCES);
    return {};
}

bool TestOutputFile(platform::PromptService& prompts, const QString& outputName, QWidget* owner) {
    return TestOutputFile(
        prompts, outputName, owner,
        QCoreApplication::translate("OutputNaming",
                                    "The file cannot be opened, or you do not have permission to "
                                    "use it. Check the folder and its permissions."));
}

bool TestOutputFile(platform::PromptService& prompts, const QString& outputName, QWidget* owner,
                    const QString& message) {
    // Exclusive: the name was free a moment ago, and whatever appeared there
    // since is not ours to truncate.
    const QByteArray path = QFile::encodeName(outputName);
    int error = 0;
    const auto create = [&path, &error] {
        const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        error = fd < 0 ? errno : 0;
        return fd;
    };
    int fd = create();
    const QString folder = QFileInfo(outputName).path();
    // A missing folder is offered to be created, as Apply offers it.
    if (error == ENOENT && !taken(folder)) {
        EnsureFolder(prompts, folder, owner);
        fd = create();
    }
    // Taken meanwhile, e.g. by another instance scanning into this folder:
    // the finished scan is published under the next free number anyway.
    if (error == EEXIST) return true;
    if (fd < 0) {
        // The page's words, then which folder and why.
        prompts.showMessage(
            message + QLatin1Char('\n') +
                QCoreApplication::translate("OutputNaming", "The folder %1 cannot be used: %2")
                    .arg(folder, platform::errorText(error)),
            platform::PromptIcon::None, platform::PromptButtons::Ok, owner);
        return false;
    }
    ::close(fd);
    ::unlink(path.constData());
    return true;
}

void EnsureFolder(platform::PromptService& prompts, const QString& folder, QWidget* owner) {
    if (taken(folder)) return;
    const auto answer = prompts.showMessage(
        QCoreApplication::translate("OutputNaming", "%1 does not exist. Create it?").arg(folder),
        platform::PromptIcon::Exclamation, platform::PromptButtons::YesNo, owner);
    if (answer == platform::PromptAnswer::No) return;
    // Parents from the root down, then the folder itself.
    for (int i = 1; i < folder.size(); ++i) {
        if (folder.at(i) != QLatin1Char('/')) continue;
        const QString prefix = folder.left(i);
        if (!taken(prefix)) QDir().mkdir(prefix);
    }
    QDir().mkdir(folder);
}

}  // namespace profiles
