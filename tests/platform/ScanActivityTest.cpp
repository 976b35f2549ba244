#include "platform/ScanActivity.h"

#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;
using platform::ScanActivity;
using platform::ScannerClaim;

namespace {
QString freshFolder(const char* name) {
    QString path = QString::fromStdString(testsupport::sandbox()) + "/activity-" + name;
    QDir().mkpath(path);
    return path;
}
}  // namespace

TEST(ScanActivity, BeginEndCountFunctionsAndNestedCallsChangeNothing) {
    ScanActivity program(freshFolder("nested"));
    ScanActivity monitor(program.folder());
    EXPECT_FALSE(monitor.state().busy);
    EXPECT_EQ(monitor.state().generation, 0u);

    program.begin(0ms);
    EXPECT_TRUE(monitor.state().busy);
    EXPECT_EQ(monitor.state().generation, 1u);
    program.begin(0ms);  // a nested run inside the first
    program.end();
    EXPECT_TRUE(monitor.state().busy);
    program.end();
    EXPECT_FALSE(monitor.state().busy);
    EXPECT_EQ(monitor.state().generation, 1u);
    program.end();  // unbalanced: ignored
    EXPECT_FALSE(monitor.state().busy);

    program.begin(0ms);
    EXPECT_EQ(monitor.state().generation, 2u);
    program.end();
}

TEST(ScanActivity, BusyStateOfADeadProcessReadsIdle) {
    ScanActivity monitor(freshFolder("dead"));
    QProcess sh;
    sh.start("/bin/sh", {"-c", "echo \"busy 7 $$\" > \"$0\"", monitor.stateFile()});
    ASSERT_TRUE(sh.waitForFinished());
    ASSERT_TRUE(QFile::exists(monitor.stateFile()));
    EXPECT_FALSE(monitor.state().busy);
    EXPECT_EQ(monitor.state().generation, 7u);
    EXPECT_TRUE(monitor.waitUntilIdle(0ms));
}

TEST(ScanActivity, GarbageStateReadsIdle) {
    ScanActivity monitor(freshFolder("garbage"));
    for (const char* text : {"", "busy", "busy x 1", "busy 3 y", "busy 1 2 3 4"}) {
        QFile f(monitor.stateFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        EXPECT_FALSE(monitor.state().busy) << text;
    }
}

TEST(ScanActivity, WaitUntilIdleHonoursItsLimit) {
    ScanActivity program(freshFolder("wait"));
    ScanActivity monitor(program.folder());
    program.begin(0ms);
    EXPECT_FALSE(monitor.waitUntilIdle(50ms));
    std::thread ender([&] {
        std::this_thread::sleep_for(30ms);
        program.end();
    });
    EXPECT_TRUE(monitor.waitUntilIdle(10s));
    ender.join();
}

// The handshake between a program that starts a function and a monitor that
// has the scanner open for its sensors: the program waits until the monitor
// has let go, and the monitor cannot take the scanner back until the end.
TEST(ScanActivity, ProgramWaitsForTheMonitorToReleaseTheScanner) {
    ScanActivity program(freshFolder("claim"));
    ScanActivity monitorView(program.folder());
    ScannerClaim claim(monitorView);
    ASSERT_TRUE(claim.tryClaim());

    std::atomic<bool> begun{false};
    std::thread dispatch([&] {
        program.begin(10s);
        begun = true;
    });
    // The monitor notices the busy state and steps back.
    while (!monitorView.state().busy) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(begun);
    claim.release();
    dispatch.join();
    EXPECT_TRUE(begun);

    EXPECT_FALSE(claim.tryClaim());  // the function holds the scanner
    program.end();
    EXPECT_TRUE(claim.tryClaim());
    claim.release();
}

TEST(ScanActivity, ClaimFailsWhileBusyEvenBeforeTheProgramHoldsTheLock) {
    ScanActivity program(freshFolder("early"));
    ScanActivity monitorView(program.folder());
    ScannerClaim other(monitorView);
    ASSERT_TRUE(other.tryClaim());
    program.begin(0ms);  // could not take the lock: gives up at once
    other.release();
    ScannerClaim claim(monitorView);
    EXPECT_FALSE(claim.tryClaim());
    program.end();
    EXPECT_TRUE(claim.tryClaim());
}
