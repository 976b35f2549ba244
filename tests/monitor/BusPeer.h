#pragma once

// The helper programs that play a peer on a test's private bus get the bus's
// address as their first argument.

#include <QDBusConnection>
#include <QString>

// The bus at argv[1], under the connection name `name`.
inline QDBusConnection busOfArguments(char** argv, const QString& name) {
    return QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), name);
}
