#pragma once

// The real HotKey_Q9X3 running as a panel on the simulated Pelorix Q9X3, and
// later instances that ask it for a function as desktop shortcuts do.

#include "../monitor/RealProgram.h"
#include "../profiles/StubCalls.h"
#include "PelorixDevice.h"
#include "Sandbox.h"
#include "SandboxQt.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>

namespace e2e {

// Where the File function writes by default.
inline QString pelorix() {
    return platform::folders::documents() + "/Pelorix/";
}

// Registers the recognition program built with the program, as the machine's
// administrator would, in a configuration folder of the sandbox, so no other
// recognition program on the machine is taken. The folder for
// XDG_CONFIG_DIRS; empty when the registration cannot be written.
inline QString registerOcrProgram() {
    const QString ocr = QString::fromStdString(testsupport::binaryDir()) + "/hotkey-ocr";
    const QString etc = testsupport::qt::sandboxPath("etc-xdg");
    QDir().mkpath(etc + "/Q9X3");
    QFile reg(etc + "/Q9X3/AppPaths.reg");
    if (!reg.open(QIODevice::WriteOnly)) return {};
    reg.write(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
        "Paths\\Winocr32.exe]\n@=\"" +
        ocr.toUtf8() + "\"\n");
    reg.close();
    // Recognition's threads spin while they wait: one is faster on a busy machine.
    qputenv("OMP_THREAD_LIMIT", "1");
    return etc;
}

class RunningProgram : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef HOTKEY_TEST_HOOKS
        GTEST_SKIP() << "the program's trace hook is not built (-DHOTKEY_TEST_HOOKS=ON)";
#endif
        stubcalls::useStubsOnPath();
        QDir(pelorix()).removeRecursively();
    }
    void TearDown() override {
        panel_.terminate();
        panel_.waitForFinished(30000);
    }

    // The panel, started by hand (or, with args, by a press), waiting for presses.
    void startPanel(const QStringList& args = {}) {
        const int before = program_.trace().count("listening");
        panel_.start(program_.wrapper(), args);
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return program_.trace().count("listening") > before;
        })) << program_.trace().join('\n').toStdString();
    }

    // A later instance with these arguments, as a desktop shortcut starts it;
    // waits for the trace line that ends what it asked for.
    void request(const QStringList& args, const QString& endLine, int exitCode = 0) {
        const auto count = [&] { return program_.trace().count(endLine); };
        const int before = count();
        QProcess later;
        later.start(program_.wrapper(), args);
        ASSERT_TRUE(later.waitForFinished(60000));
        ASSERT_EQ(later.exitCode(), exitCode) << later.readAllStandardError().toStdString();
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return count() > before; }, std::chrono::seconds(120)))
            << endLine.toStdString() << "\n"
            << program_.trace().join('\n').toStdString();
    }
    // `--run FUNCTION`; waits until the function has ended.
    void runFunction(const QString& name) {
        request({"--run", name}, "dispatch run ended");
    }

    testsupport::PelorixDevice device_;
    QProcess panel_;
    RealProgram program_;  // ends the panel before panel_ goes
};

}  // namespace e2e
