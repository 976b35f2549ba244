#pragma once

// A test that runs the real HotKey_Q9X3 with its trace hook: a trace file of
// the test's own, and every program it started ended afterwards.

#include "Sandbox.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

#include <memory>
#include <vector>

namespace apptest {

// The button events of the scanner's launch information.
inline const char* const kScanEvent = "{0006E0ED-4E5D-4AAE-9121-3AD3FF19092A}";
inline const char* const kOcrEvent = "{0006E0EF-4E5D-4AAE-9121-3AD3FF19092A}";

class ProgramFixture : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef HOTKEY_TEST_HOOKS
        GTEST_SKIP() << "the program's trace hook is not built (-DHOTKEY_TEST_HOOKS=ON)";
#endif
        trace_ = QString::fromStdString(testsupport::sandbox()) + "/trace-" +
                 QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QFile::remove(trace_);
    }
    void TearDown() override {
        for (auto& p : processes_)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
    }

    // The program, started by a press of event when given; ownGroup: in a
    // process group of its own, as a terminal's job is.
    QProcess* start(const char* event = nullptr, QProcessEnvironment env = {},
                    const QStringList& arguments = {}, bool ownGroup = false) {
        if (env.isEmpty()) env = QProcessEnvironment::systemEnvironment();
        env.insert("HOTKEY_TRACE_FILE", trace_);
        if (event) {
            env.insert("HOTKEY_LAUNCH_DEVICE", "Pelorix Q9X3");
            env.insert("HOTKEY_LAUNCH_EVENT", event);
        }
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (ownGroup) p->setChildProcessModifier([] { ::setpgid(0, 0); });
        p->start(HOTKEY_EXECUTABLE, arguments);
        EXPECT_TRUE(p->waitForStarted());
        processes_.push_back(std::move(p));
        return processes_.back().get();
    }
    QString trace() const {
        QFile f(trace_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool traceShows(const QString& text, int timeoutMs = 60000) {
        return QTest::qWaitFor([&] { return trace().contains(text); }, timeoutMs);
    }
    static bool ended(QProcess* p, int timeoutMs = 30000) {
        return QTest::qWaitFor([p] { return p->state() == QProcess::NotRunning; }, timeoutMs);
    }
    static bool endsOnTerm(QProcess* p) {
        ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
        return ended(p);
    }
    // The panel closes on SIGTERM as on its close button: status 0.
    static bool closesOnTerm(QProcess* p) {
        return endsOnTerm(p) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    }

    QString trace_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

}  // namespace apptest
