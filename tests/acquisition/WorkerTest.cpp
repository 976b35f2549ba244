// The scan worker as the program sees it: its death, its silence and a
// Cancel on a slow device, with the SANE test device.
#include "PelorixDevice.h"
#include "Samples.h"
#include "Sandbox.h"
#include "Workers.h"

#include "acquisition/CLead.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace acquisition;
namespace fs = std::filesystem;

namespace {

// A 300 dpi colour page of 3 x 5 inches read 4 KB at a time.
CLead pageLead(int delayMicroseconds = 0) {
    CLead lead;
    lead.setSourceName("Pelorix Q9X3");
    lead.setPixelMode(PixelMode::Colour);
    lead.setResolution(300);
    lead.setAreaWidth(4320);
    lead.setAreaHeight(7200);
    lead.setDeviceOption("read-limit", "yes");
    lead.setDeviceOption("read-limit-size", "4096");
    if (delayMicroseconds > 0) {
        lead.setDeviceOption("read-delay", "yes");
        lead.setDeviceOption("read-delay-duration", std::to_string(delayMicroseconds));
    }
    return lead;
}

// A small page, 100 dpi and 2 x 2 inches, from the scanner the tests name.
CLead smallPageLead(PixelMode mode) {
    CLead lead;
    lead.setSourceName("Pelorix Q9X3");
    lead.setPixelMode(mode);
    lead.setResolution(100);
    lead.setAreaWidth(2880);
    lead.setAreaHeight(2880);
    return lead;
}

// Does something to the worker once the page has begun to arrive.
struct AtProgress : ScanMonitor {
    int afterCalls = 1;
    std::function<void()> action;
    std::atomic<int> calls{0};
    std::uint64_t received = 0, total = 0;
    bool cancel = false;
    void progress(std::uint64_t r, std::uint64_t t) override {
        received = r;
        total = t;
        if (++calls == afterCalls && action) action();
    }
    bool cancelRequested() const override { return cancel && calls >= afterCalls; }
};

void signalWorker(int number) {
    const auto workers = testsupport::scanWorkers();
    ASSERT_EQ(workers.size(), 1u);
    ::kill(workers[0], number);
}

TEST(ScanWorker, ItsDeathOrSilenceIsADeviceFailureThatLeavesNothing) {
    const std::string dir = testsupport::sandbox() + "/worker-failure";
    fs::create_directories(dir);
    struct Case {
        const char* what;
        int signal;
        int stallLimit;  // seconds
        const char* words;
    } cases[] = {
        {"killed", SIGKILL, 120, "The scanner's driver ended unexpectedly (signal SIGKILL (9))."},
        {"crashed", SIGSEGV, 120, "The scanner's driver ended unexpectedly (signal SIGSEGV (11))."},
        // Stopped for good: only the watchdog ends the wait.
        {"silent", SIGSTOP, 1,
         "The scanner stopped responding: nothing came from it for 1 seconds."},
    };
    for (const auto& c : cases) {
        // 2 ms a read of 4 KB: the page cannot end before the worker is hit.
        CLead lead = pageLead(2000);
        lead.setImage(testsamples::sample(8));  // an earlier page does not survive
        lead.setStallLimit(c.stallLimit);
        lead.setSpools({{SpoolKind::Bmp, dir + "/scan.bmp"},
                        {SpoolKind::Tiff, dir + "/scan.tif"},
                        {SpoolKind::Jpeg, dir + "/scan.jpg", 75}});
        AtProgress monitor;
        monitor.afterCalls = 3;
        monitor.action = [&] { signalWorker(c.signal); };
        EXPECT_EQ(lead.acquire(monitor), kLeadDeviceError) << c.what;
        EXPECT_EQ(lead.lastError(), c.words) << c.what;
        EXPECT_EQ(lead.deviceTitle(), "Noname frontend-tester") << c.what;
        EXPECT_FALSE(lead.hasImage()) << c.what;
        EXPECT_LT(monitor.received, monitor.total) << c.what;
        EXPECT_TRUE(testsamples::filesIn(dir).empty()) << c.what;
        EXPECT_TRUE(testsupport::scanWorkers().empty()) << c.what << ": not reaped";
        // The next acquisition scans normally.
        lead.setDeviceOption("read-delay", "no");
        lead.setSpools({});
        AtProgress plain;
        ASSERT_EQ(lead.acquire(plain), kLeadOk) << c.what << ": " << lead.lastError();
        EXPECT_EQ(plain.received, plain.total);
    }
}

TEST(ScanWorker, AWorkerThatCannotRunIsAFailureWithItsReason) {
#ifndef HOTKEY_TEST_HOOKS
    GTEST_SKIP() << "HOTKEY_SCAN_WORKER is read in test builds only (-DHOTKEY_TEST_HOOKS=ON)";
#endif
    struct Case {
        const char* program;
        std::int16_t result;
        const char* words;
    } cases[] = {
        {"/nonexistent/hotkey-scan-worker", kLeadScanFailed, "could not be started"},
        {"/bin/false", kLeadDeviceError, "ended unexpectedly (exit code 1)"},
    };
    for (const auto& c : cases) {
        ::setenv("HOTKEY_SCAN_WORKER", c.program, 1);
        CLead lead = pageLead();
        AtProgress monitor;
        EXPECT_EQ(lead.acquire(monitor), c.result) << c.program;
        EXPECT_NE(lead.lastError().find(c.words), std::string::npos) << lead.lastError();
        EXPECT_FALSE(lead.hasImage());
    }
    ::unsetenv("HOTKEY_SCAN_WORKER");
}

// At 200 ms a read of 4 KB the page would take minutes: that the scan ends
// at all shows that Cancel reached the device.
TEST(ScanWorker, CancelOnASlowDeviceStopsTheDeviceAtOnce) {
    CLead lead = pageLead(200000);
    const std::string dir = testsupport::sandbox() + "/worker-cancel";
    fs::create_directories(dir);
    lead.setSpools({{SpoolKind::Bmp, dir + "/scan.bmp"}});
    AtProgress user;
    user.cancel = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(lead.acquire(user), kLeadCancelled);
    const auto took = std::chrono::steady_clock::now() - start;
    ::testing::Test::RecordProperty(
        "cancelled_after_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    EXPECT_TRUE(lead.lastError().empty()) << lead.lastError();
    EXPECT_EQ(user.calls, 1);
    EXPECT_LT(user.received * 100, user.total);
    EXPECT_FALSE(lead.hasImage());
    EXPECT_TRUE(testsamples::filesIn(dir).empty());
    EXPECT_TRUE(testsupport::scanWorkers().empty());
}

// The worker for the next scan is started ahead, but only the process: the
// devices are those of the moment of the press (a scanner plugged in after
// the worker started is found), and a worker started with another
// environment is not used.
TEST(ScanWorker, AWorkerStartedAheadFindsTheDevicesOfThePressAndKeepsNoOldEnvironment) {
    testsupport::PelorixDevice device;
    const std::string dll = device.configDir() + "/dll.conf";
    std::ofstream(dll) << "test\n";
    CLead lead = smallPageLead(PixelMode::Colour);
    ScanMonitor quiet;
    ASSERT_EQ(lead.acquire(quiet), kLeadOk) << lead.lastError();
    EXPECT_EQ(lead.deviceName(), "test:0");

    // The next one is waiting before the scanner appears.
    ASSERT_TRUE(testsupport::waitUntil([] { return testsupport::scanWorkers().size() == 1; }));
    std::ofstream(dll) << "pelorix\n";
    ASSERT_EQ(lead.acquire(quiet), kLeadOk) << lead.lastError();
    EXPECT_EQ(lead.deviceName(), testsupport::PelorixDevice::kName);
    EXPECT_EQ(lead.deviceTitle(), "Pelorix Q9X3");

    ASSERT_TRUE(testsupport::waitUntil([] { return testsupport::scanWorkers().size() == 1; }));
#ifdef HOTKEY_TEST_HOOKS
    ::setenv("HOTKEY_SCAN_WORKER", "/nonexistent/hotkey-scan-worker", 1);
    EXPECT_EQ(lead.acquire(quiet), kLeadScanFailed);
    EXPECT_NE(lead.lastError().find("could not be started"), std::string::npos) << lead.lastError();
    ::unsetenv("HOTKEY_SCAN_WORKER");
    EXPECT_TRUE(testsupport::scanWorkers().empty());
#endif
}

// A control that starts while a worker waits (as at every press) keeps that
// worker for its scan instead of making the press wait for a new one.
TEST(ScanWorker, AControlStartingWhileAWorkerWaitsKeepsThatWorker) {
    testsupport::PelorixDevice device;
    CLead first = smallPageLead(PixelMode::Colour);
    AtProgress firstScan;
    std::vector<pid_t> scanned;
    firstScan.action = [&] { scanned = testsupport::scanWorkers(); };
    ASSERT_EQ(first.acquire(firstScan), kLeadOk) << first.lastError();
    // The first scan's worker ends (it closes the device) before the spare
    // for the next scan starts: the one left is the spare.
    std::vector<pid_t> workers;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        workers = testsupport::scanWorkers();
        return workers.size() == 1 &&
               std::find(scanned.begin(), scanned.end(), workers[0]) == scanned.end();
    }));
    const pid_t waiting = workers[0];

    CLead next = smallPageLead(PixelMode::Colour);
    next.setEnabled(true);
    AtProgress during;
    std::vector<pid_t> scanning;
    during.action = [&] { scanning = testsupport::scanWorkers(); };
    ASSERT_EQ(next.acquire(during), kLeadOk) << next.lastError();
    EXPECT_EQ(scanning, std::vector<pid_t>{waiting});
}

// A scan returns once its page is in, while its worker still closes the
// device (the carriage parks); the next scan's worker opens it only after
// that (the device refuses a second opener).
TEST(ScanWorker, AScanEndsWhileTheCarriageParksAndTheNextOpensTheDeviceAfterIt) {
    testsupport::PelorixDevice device("pelorix-parks");
    device.set("park", "1.5");
    CLead lead = smallPageLead(PixelMode::Grey);
    ScanMonitor quiet;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(lead.acquire(quiet), kLeadOk) << lead.lastError();
        // Still parking: the scan did not wait for it.
        EXPECT_EQ(device.count("close"), i);
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return device.count("close") == 3; }));
    EXPECT_EQ(device.count("busy"), 0);
    std::vector<std::string> sequence;
    for (const std::string& e : device.events())
        if (e == "open" || e == "close") sequence.push_back(e);
    const std::vector<std::string> alternating = {"open",  "close", "open",
                                                  "close", "open",  "close"};
    EXPECT_EQ(sequence, alternating);
}

// A driver that wedges once the page is out (its reader thread died holding
// a lock) costs neither the page nor the next scan: the page is kept, the
// worker ended, and the device is free again.
TEST(ScanWorker, ADriverThatWedgesAfterThePageKeepsThePage) {
    testsupport::PelorixDevice device("pelorix-wedges");
    device.set("hang", "end");
    CLead lead = smallPageLead(PixelMode::Colour);
    ScanMonitor quiet;
    ASSERT_EQ(lead.acquire(quiet), kLeadOk) << lead.lastError();
    EXPECT_EQ(device.count("hang"), 1);
    const imaging::Raster wedged = lead.image();

    device.unset("hang");
    ASSERT_EQ(lead.acquire(quiet), kLeadOk) << lead.lastError();
    EXPECT_EQ(device.count("busy"), 0);
    EXPECT_EQ(device.count("end"), 1);
    EXPECT_EQ(lead.image().width, wedged.width);
    EXPECT_EQ(lead.image().height, wedged.height);
    EXPECT_EQ(lead.image().pixels, wedged.pixels);
}

// A press opens the scanner that answered to its description last time
// without listing every device (which loads every backend); plugged in
// elsewhere, it is listed and found again.
TEST(ScanWorker, TheScannerFoundBeforeIsOpenedWithoutListingAndFoundAgainWhenItMoves) {
    // A configuration of its own: what other tests' scans found is not known.
    testsupport::PelorixDevice device("pelorix-moves");
    CLead lead = smallPageLead(PixelMode::Grey);
    ScanMonitor quiet;
    ASSERT_EQ(lead.acquire(quiet), kLeadOk) << lead.lastError();
    ASSERT_EQ(lead.acquire(quiet), kLeadOk) << lead.lastError();
    EXPECT_EQ(lead.deviceName(), testsupport::PelorixDevice::kName);
    EXPECT_EQ(device.count("list"), 1);

    device.set("port", "5");
    ASSERT_EQ(lead.acquire(quiet), kLeadOk) << lead.lastError();
    EXPECT_EQ(lead.deviceName(), "pelorix:libusb:001:005");
    EXPECT_EQ(lead.deviceTitle(), "Pelorix Q9X3");
    EXPECT_EQ(device.count("list"), 2);
    ASSERT_EQ(lead.acquire(quiet), kLeadOk) << lead.lastError();
    EXPECT_EQ(device.count("list"), 2);
}

}  // namespace
