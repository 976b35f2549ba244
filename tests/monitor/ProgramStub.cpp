/*
 * Writes a shell script into a per-name sandbox folder. Each run of the script records its
 * environment and then, depending on the marker files drop, hold and release, exits, runs the scan
 * helper, or runs it waiting for release. hold, release and drop only create or remove those
 * files. launches and takeNewLaunch read the recorded .env files, and seen_ keeps the names that
 * were already taken.
 */
#include "ProgramStub.h"

#include "Sandbox.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

ProgramStub::ProgramStub(const QString& name)
    : folder_(QString::fromStdString(testsupport::sandbox()) + "/stub-" + name) {
    QDir().mkpath(folder_);
    const QString helper =
        QString::fromStdString(testsupport::binaryDir()) + "/tests/monitor/monitor_scan_helper";
    QFile script(program());
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // The environment goes to a temp file that is then renamed to .env, so launches() counts only
    // complete records.
    script.write(QStringLiteral("#!/bin/sh\n"
                                "dir='%1'\n"
                                "f=$(mktemp \"$dir/launch-XXXXXX\")\n"
                                "env > \"$f\" && mv \"$f\" \"$f.env\"\n"
                                "[ -e \"$dir/drop\" ] && exit 0\n"
                                "[ -e \"$dir/hold\" ] && exec '%2' \"$dir/release\"\n"
                                "exec '%2'\n")
                     .arg(folder_, helper)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadOther | QFile::ExeOther);
}

// Removing release first stops a release left over from an earlier hold from ending the new wait
// at once.
void ProgramStub::hold() {
    QFile::remove(folder_ + "/release");
    QFile f(folder_ + "/hold");
    f.open(QIODevice::WriteOnly);
}

void ProgramStub::release() {
    QFile::remove(folder_ + "/hold");
    QFile f(folder_ + "/release");
    f.open(QIODevice::WriteOnly);
}

// No method removes drop, so it stays on for the rest of the stub's life.
void ProgramStub::drop() {
    QFile f(folder_ + "/drop");
    f.open(QIODevice::WriteOnly);
}

int ProgramStub::launches() const {
    return QDir(folder_).entryList({"launch-*.env"}, QDir::Files).size();
}

// Every unseen .env file is marked seen and merged into one map. Lines without '=', or starting
// with it, are skipped. If two new files appear, both are consumed and the expectation fails.
QMap<QString, QString> ProgramStub::takeNewLaunch() {
    QMap<QString, QString> env;
    const QStringList files = QDir(folder_).entryList({"launch-*.env"}, QDir::Files);
    int fresh = 0;
    for (const QString& name : files) {
        if (seen_.contains(name)) continue;
        seen_.insert(name);
        ++fresh;
        QFile f(folder_ + "/" + name);
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0)
                env.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
    }
    EXPECT_EQ(fresh, 1) << "expected exactly one new start of the program";
    return env;
}
