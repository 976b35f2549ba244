#pragma once

// Reading and writing a whole file in a test.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

// The file's bytes; empty when it cannot be read.
inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes path hold bytes (made or emptied first; with QIODevice::NewOnly,
// only a new file); a failure fails the test.
inline void writeFile(const QString& path, const QByteArray& bytes,
                      QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate) {
    QFile f(path);
    if (!f.open(mode) || f.write(bytes) != bytes.size() || !f.flush())
        ADD_FAILURE() << "cannot write " << path.toStdString() << ": "
                      << f.errorString().toStdString();
}

}  // namespace testsupport
