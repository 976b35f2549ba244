/*
 * Writes a wrapper shell script into the sandbox. The script appends its pid to a list, optionally
 * re-exports this process's environment, sets HOTKEY_TRACE_FILE and execs the built program. The
 * destructor reads that pid list and ends every listed process. trace() and outputs() read what
 * the program left behind.
 */
#include "RealProgram.h"

#include "PelorixDevice.h"
#include "SandboxQt.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

namespace {
using testsupport::qt::sandboxPath;

// Wraps the value in single quotes for the shell and turns each embedded quote into '\'' (for
// example, a'b becomes 'a'\''b').
QString quoted(const QString& value) {
    QString v = value;
    return "'" + v.replace("'", "'\\''") + "'";
}
}  // namespace

RealProgram::RealProgram(bool withTestEnvironment)
    : wrapper_(sandboxPath("HotKey_Q9X3")),
      trace_(sandboxPath("trace.log")),
      pids_(sandboxPath("program-pids")) {
    // A fresh trace for each program of a test process.
    QFile::remove(trace_);
    // $$ is the shell's pid, and exec keeps that pid, so the number recorded is the program's own
    // pid.
    QString script = QStringLiteral("#!/bin/sh\necho $$ >> %1\n").arg(quoted(pids_));
    if (withTestEnvironment) {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A variable that is unset here is exported as an empty string.
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_DIRS",
              "QT_QPA_PLATFORM", "PATH", "SANE_CONFIG_DIR", "LD_LIBRARY_PATH"})
            script += QStringLiteral("export %1=%2\n").arg(name, quoted(env.value(name)));
    }
    script += QStringLiteral("export HOTKEY_TRACE_FILE=%1\nexec %2 \"$@\"\n")
                  .arg(quoted(trace_),
                       quoted(QString::fromStdString(testsupport::binaryDir()) + "/HotKey_Q9X3"));
    QFile f(wrapper_);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script.toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                     QFile::ExeOther);
}

RealProgram::~RealProgram() {
    QFile pids(pids_);
    if (!pids.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& line : pids.readAll().split('\n'))
        if (const int pid = line.trimmed().toInt(); pid > 0) {
            ::kill(pid, SIGTERM);
            // Not our child: gone once there is no process or only a zombie.
            if (!testsupport::waitUntil(
                    [pid] {
                        // These processes are not children of the test, so it cannot reap them. A
                        // missing /proc entry or state Z counts as ended; after 30 s the process
                        // gets SIGKILL.
                        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
                        return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
                    },
                    std::chrono::seconds(30))) {
                ADD_FAILURE() << "HotKey_Q9X3 (pid " << pid << ") did not end on SIGTERM";
                ::kill(pid, SIGKILL);
            }
        }
}

QStringList RealProgram::outputs() const {
    return QDir(platform::folders::documents() + "/Pelorix").entryList(QDir::Files);
}

// Each trace line starts with a pid and a space, which is dropped. A line with no space is kept
// whole, because indexOf returns -1 and mid(0) is the full line.
QStringList RealProgram::trace() const {
    QFile f(trace_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty()) lines << QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
    return lines;
}
