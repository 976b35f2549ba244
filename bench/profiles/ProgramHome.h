#pragma once

// The folders the program under measurement runs in, made fresh for each
// benchmark run, and an environment that points it at them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace bench {

class ProgramHome {
  public:
    // Makes home, configuration, data and SANE folders below the root and
    // sets the variables that lead the program (and its backend, found in
    // backendDir) to them; false when a folder cannot be made.
    bool setUp(const char* backendDir) {
        if (!root_.isValid() || !runtime_.isValid()) return false;
        const QString r = root_.path();
        for (const char* sub : {"home/.config", "home/.local/share", "home/Documents", "sane"})
            QDir().mkpath(r + "/" + sub);
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", (r + "/home").toUtf8());
        qputenv("XDG_CONFIG_HOME", (r + "/home/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (r + "/home/.local/share").toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
        qputenv("SANE_CONFIG_DIR", (r + "/sane").toUtf8());
        qputenv("LD_LIBRARY_PATH", backendDir);
        // What the caller's own session would otherwise hand the program.
        for (const char* name :
             {"SANE_DEFAULT_DEVICE", "HOTKEY_LAUNCH_DEVICE", "HOTKEY_LAUNCH_EVENT"})
            qunsetenv(name);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    QString root() const { return root_.path(); }
    QString runtime() const { return runtime_.path(); }

  private:
    QTemporaryDir root_;
    // The runtime folder (private temporary files, the hand-over socket)
    // lives in memory on a desktop (/run/user/<uid>); /dev/shm stands in.
    QTemporaryDir runtime_{QDir("/dev/shm").exists() ? "/dev/shm/hotkey-bench-XXXXXX" : ""};
};

}  // namespace bench
