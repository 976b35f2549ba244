#pragma once

// The real HotKey_Q9X3 running as a panel on the simulated Pelorix Q9X3, and
// later instances that ask it for a function as desktop shortcuts do.

#include "../monitor/RealProgram.h"
#include "../profiles/StubCalls.h"
#include "PelorixDevice.h"
#include "Sandbox.h"
#include "platform/Folders.h"

#include <QDir>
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
