/*
 * Tests the route from a button sensor to a program start. A FakeSensor stands in for the device;
 * SensorPoller reads it and emits pressed, which the fixture forwards to Monitor::press, and
 * Monitor's launching signal makes the poller release the scanner. The poller's busy check asks
 * the core, so polls made while a function runs leave the device closed. ProgramStub counts
 * launches and records each launch's environment, while ScanActivity in the runtime folder carries
 * the busy state between the core, the poller and a second instance that plays the program. A last
 * test drives Monitor alone with a program path that cannot start.
 */
#include "ProgramStub.h"
#include "monitor/ButtonTable.h"
#include "monitor/Monitor.h"
#include "monitor/SensorPoller.h"
#include "platform/Folders.h"
#include "platform/ScanActivity.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;
using monitor::ButtonSet;

namespace {

// The tests set this sensor's state directly: open() succeeds only while available is true and
// counts each attempt in opens, and read() yields nothing when closed or when failRead is set, so
// a missing or failing device can be modelled.
class FakeSensor final : public monitor::ButtonSensor {
  public:
    bool open() override {
        ++opens;
        open_ = available;
        return open_;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    QString description() const override { return QStringLiteral("Pelorix Q9X3"); }
    std::optional<ButtonSet> read() override {
        if (!open_ || failRead) return std::nullopt;
        return buttons;
    }

    ButtonSet buttons;
    bool available = true;
    bool failRead = false;
    int opens = 0;

  private:
    bool open_ = false;
};

// The HOTKEY_LAUNCH_EVENT value expected for each button, indexed by button minus one.
const char* const kEvents[] = {
    "{0006E0ED-4E5D-4AAE-9121-3AD3FF19092A}",
    "{0006E0EE-4E5D-4AAE-9121-3AD3FF19092A}",
    "{0006E0EF-4E5D-4AAE-9121-3AD3FF19092A}",
    "{0006E0F0-4E5D-4AAE-9121-3AD3FF19092A}",
};

class SensorSource : public ::testing::Test {
  protected:
    // The stub is named after the running test. startWindow goes to Monitor along with 20ms, and
    // SensorSourceDropped shortens it to 300ms; the poller is given 500ms.
    explicit SensorSource(std::chrono::milliseconds startWindow = 15s)
        : stub(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())),
          activity(*platform::folders::runtime()),
          core({stub.program(), startWindow, 20ms}, activity),
          poller(sensor, activity, 500ms) {
        // Together with the launching connection below, this keeps the scanner closed from the
        // start of a launch until the core is idle again.
        poller.setBusyCheck([this] { return core.busy(); });
        QObject::connect(&poller, &monitor::SensorPoller::pressed, &core,
                         [this](int b, const QString& d) { core.press(b, d); });
        QObject::connect(&core, &monitor::Monitor::launching, &poller,
                         &monitor::SensorPoller::releaseScanner);
    }

    // The button goes down after at least one read with it up.
    void pressOnly(int button) {
        // Polling with all buttons up until the device opens gives the poller a baseline with the
        // button up, so setting the bit and polling once more is read as a change.
        sensor.buttons.reset();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                poller.poll();
                return sensor.isOpen();
            },
            5000));
        sensor.buttons.set(button);
        poller.poll();
    }
    bool waitIdle() {
        return QTest::qWaitFor([&] { return !core.busy(); }, 10000);
    }

    ProgramStub stub;
    platform::ScanActivity activity;
    FakeSensor sensor;
    monitor::Monitor core;
    monitor::SensorPoller poller;
};

TEST_F(SensorSource, EachButtonStartsTheProgramOnceWithItsLaunchVariables) {
    for (int button = 1; button <= 4; ++button) {
        pressOnly(button);
        ASSERT_TRUE(QTest::qWaitFor([&] { return stub.launches() == button; }, 10000));
        ASSERT_TRUE(waitIdle());
        const auto env = stub.takeNewLaunch();
        EXPECT_EQ(env.value("HOTKEY_LAUNCH_DEVICE"), "Pelorix Q9X3");
        EXPECT_EQ(env.value("HOTKEY_LAUNCH_EVENT"), kEvents[button - 1]);
    }
    EXPECT_EQ(stub.launches(), 4);
}

TEST_F(SensorSource, AHeldButtonStartsTheProgramOnlyOnce) {
    pressOnly(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stub.launches() == 1; }, 10000));
    ASSERT_TRUE(waitIdle());
    // Five polls with button 2 still set start nothing; only the up-then-down sequence that
    // follows counts as a second press.
    for (int i = 0; i < 5; ++i) poller.poll();  // still held, device reopened
    EXPECT_TRUE(sensor.isOpen());
    sensor.buttons.reset();
    poller.poll();
    sensor.buttons.set(2);
    poller.poll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stub.launches() == 2; }, 10000));
    EXPECT_TRUE(waitIdle());
}

TEST_F(SensorSource, PressesDuringAScanStartNothingAndTheScannerIsLeftAlone) {
    // hold keeps the launched stub running, so the activity stays busy until release.
    stub.hold();
    pressOnly(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activity.state().busy; }, 10000));
    EXPECT_FALSE(sensor.isOpen()) << "the scanner must be free before the program starts";

    // While busy, polls neither reopen the device nor see the change to button 3, and a direct
    // press from another source is refused.
    const int opensBefore = sensor.opens;
    sensor.buttons.reset();
    poller.poll();
    sensor.buttons.set(3);
    poller.poll();
    EXPECT_FALSE(core.press(4, "Pelorix Q9X3"));  // from another source
    EXPECT_EQ(sensor.opens, opensBefore);
    EXPECT_FALSE(sensor.isOpen());

    stub.release();
    ASSERT_TRUE(waitIdle());
    // The first poll after the scan reopens the device and takes button 3, already down, as its
    // baseline, so one launch (button 1's) is all there is.
    poller.poll();  // resumes; button 3 still down from the scan: not a press
    EXPECT_TRUE(sensor.isOpen());
    EXPECT_EQ(stub.launches(), 1);
    EXPECT_EQ(stub.takeNewLaunch().value("HOTKEY_LAUNCH_EVENT"), kEvents[0]);

    pressOnly(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stub.launches() == 2; }, 10000));
    EXPECT_EQ(stub.takeNewLaunch().value("HOTKEY_LAUNCH_EVENT"), kEvents[2]);
    EXPECT_TRUE(waitIdle());
}

// The user starts a function from the panel while the sensors have the
// scanner open: the program's start waits until the monitor lets go.
TEST_F(SensorSource, AFunctionStartedInTheProgramMakesTheMonitorLetGo) {
    poller.poll();
    ASSERT_TRUE(sensor.isOpen());
    // A second ScanActivity on the same folder plays the program; its begin waits until the
    // monitor lets go, which is why it runs on its own thread.
    platform::ScanActivity program(activity.folder());
    std::atomic<bool> begun{false};
    std::thread dispatch([&] {
        program.begin(10s);
        begun = true;
    });
    // No tick runs here: the change of state alone makes the monitor let go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return begun.load(); }, 5000));
    dispatch.join();
    EXPECT_FALSE(sensor.isOpen());
    // While the program's activity is begun, polls keep the device closed; after end() the next
    // poll reopens it, and with no button change nothing launches.
    poller.poll();
    EXPECT_FALSE(sensor.isOpen());
    program.end();
    poller.poll();
    EXPECT_TRUE(sensor.isOpen());
    EXPECT_EQ(stub.launches(), 0);
}

TEST_F(SensorSource, AMissingOrFailingDeviceIsRetriedLater) {
    sensor.available = false;
    poller.poll();
    EXPECT_EQ(sensor.opens, 1);
    // After a failed open the poller waits out a back-off before it tries again, so the loop below
    // polls until the retry opens the device.
    poller.poll();  // within the back-off: not tried again
    EXPECT_EQ(sensor.opens, 1);

    sensor.available = true;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            poller.poll();
            return sensor.isOpen();
        },
        10000));
    // A failed read makes the poller close the device.
    sensor.failRead = true;
    poller.poll();
    EXPECT_FALSE(sensor.isOpen());
    EXPECT_EQ(stub.launches(), 0);
}

class SensorSourceDropped : public SensorSource {
  protected:
    // The short start window lets a press that is never taken up end within the test's waits.
    SensorSourceDropped() : SensorSource(300ms) {}
};

// A running panel with its settings window open drops the press: the
// monitor must not stay busy for ever.
TEST_F(SensorSourceDropped, APressTheProgramNeverTakesUpEndsAfterTheStartWindow) {
    // drop makes the stub count the launch but never take up the press, so the core stays busy
    // until the start window passes, after which a second press launches again.
    stub.drop();
    pressOnly(1);
    EXPECT_TRUE(core.busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return stub.launches() == 1; }, 10000));
    EXPECT_TRUE(waitIdle());
    pressOnly(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stub.launches() == 2; }, 10000));
    EXPECT_TRUE(waitIdle());
}

}  // namespace

namespace {

// A program that cannot be started leaves nothing busy and nobody waiting.
TEST(MonitorCore, AProgramThatCannotStartReleasesThePressAtOnce) {
    platform::ScanActivity activity(*platform::folders::runtime());
    // Only a program path is given, and it does not exist: press returns false, leaves nothing
    // busy and reports its token through finished at once.
    monitor::Monitor core({"/nonexistent/HotKey_Q9X3"}, activity);
    QStringList finished;
    QObject::connect(&core, &monitor::Monitor::finished,
                     [&](const QStringList& tokens) { finished << tokens; });
    EXPECT_FALSE(core.press(1, "Pelorix Q9X3", "t1"));
    EXPECT_FALSE(core.busy());
    EXPECT_EQ(finished, QStringList{"t1"});
    // Button 5 is outside 1 to 4; the press is refused and its token is still reported.
    EXPECT_FALSE(core.press(5, "Pelorix Q9X3", "t2"));  // no such button
    EXPECT_EQ(finished, QStringList({"t1", "t2"}));
}

}  // namespace
