#pragma once

// Reads what the stub programs of tests/fixtures/bin recorded about their
// starts ($HOME/calls/<name>.log).

#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

#include <vector>

namespace stubcalls {

struct Call {
    QString workingDirectory;
    QStringList arguments;
};

inline QString fixturesBin() {
    return QString::fromStdString(testsupport::sourceDir()) + "/tests/fixtures/bin";
}

inline QString logPath(const QString& name) {
    return QDir::homePath() + "/calls/" + name + ".log";
}

inline std::vector<Call> calls(const QString& name) {
    std::vector<Call> out;
    QFile f(logPath(name));
    if (!f.open(QIODevice::ReadOnly)) return out;
    Call current;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.startsWith("CWD:")) {
            current.workingDirectory = line.mid(4);
        } else if (line.startsWith("ARG:")) {
            current.arguments << line.mid(4);
        } else if (line == "END") {
            out.push_back(current);
            current = Call();
        }
    }
    return out;
}

// Waits until the stub has been started count times in all.
inline std::vector<Call> waitForCalls(const QString& name, std::size_t count, int ms = 30000) {
    (void)QTest::qWaitFor([&] { return calls(name).size() >= count; }, ms);
    return calls(name);
}

inline void clear(const QString& name) {
    QFile::remove(logPath(name));
}

// Puts the stubs first on PATH (xdg-open among them).
inline void useStubsOnPath() {
    const QByteArray path = qgetenv("PATH");
    if (!path.startsWith(fixturesBin().toUtf8()))
        qputenv("PATH", fixturesBin().toUtf8() + ":" + path);
}

}  // namespace stubcalls
