/*
 * Looks up outside programs by reading each App Paths file in turn, parsing it as a registry
 * export and checking it for the program's key under the App Paths branch. One shared walker hands
 * each key it finds to a visitor, which decides whether the walk stops. isRegistered stops at the
 * first key, while registeredPath passes over keys with no usable default text. find tries the
 * registered path first and then searches PATH for each fallback name, in order.
 */
#include "platform/AppPaths.h"

#include "platform/Folders.h"
#include "platform/RegistryFormat.h"

#include <QFile>
#include <QStandardPaths>

#include <functional>

namespace platform {

namespace {

// Calls visit with the program's key of every file that holds it, in order,
// until visit returns true.
bool forEachRegistration(const QString& program,
                         const std::function<bool(const registry::Key&)>& visit) {
    const QString name = AppPaths::keyName(program);
    for (const QString& path : folders::appPathsFiles()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const auto document = registry::parse(file.readAll());
        if (!document) continue;
        // A file without the key, or a key the visitor rejects, moves the walk on to the next
        // file; the first accepted key ends it.
        if (const registry::Key* key = document->key(name); key && visit(*key)) return true;
    }
    return false;
}

}  // namespace

QString AppPaths::keyName(const QString& program) {
    return QStringLiteral(
               "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") +
           program;
}

bool AppPaths::isRegistered(const QString& program) {
    return forEachRegistration(program, [](const registry::Key&) { return true; });
}

QString AppPaths::registeredPath(const QString& program) {
    QString path;
    forEachRegistration(program, [&path](const registry::Key& key) {
        const registry::Value* value = key.value(QString());
        // Only a string or expandable-string default value counts, and its bytes are returned as
        // stored, with nothing expanded.
        if (!value || (value->type != registry::kSz && value->type != registry::kExpandSz))
            return false;
        path = QString::fromUtf8(value->data);
        // An empty default text counts as none, so a later file can still supply the path.
        return !path.isEmpty();
    });
    return path;
}

QString AppPaths::find(const QString& program, const QStringList& fallbacks) {
    if (QString path = registeredPath(program); !path.isEmpty()) return path;
    for (const QString& fallback : fallbacks) {
        if (QString path = QStandardPaths::findExecutable(fallback); !path.isEmpty()) return path;
    }
    return {};
}

}  // namespace platform
