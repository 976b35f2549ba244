// The sensor route end to end: hotkey-monitor reads the buttons of the
// simulated Pelorix Q9X3 and starts the real HotKey_Q9X3, which scans from
// the same device and writes its file.

#include "../profiles/StubCalls.h"
#include "PelorixDevice.h"
#include "PrivateBus.h"
#include "RealProgram.h"
#include "Sandbox.h"
#include "StoredSettings.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::PelorixDevice;

namespace {

void store(const QString& section, std::initializer_list<std::pair<const char*, int>> values) {
    for (const auto& [name, value] : values)
        testsupport::storeDword(section, QString::fromLatin1(name),
                                static_cast<std::uint32_t>(value));
}

class SensorRoute : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef HOTKEY_TEST_HOOKS
        GTEST_SKIP() << "the program's trace hook is not built (-DHOTKEY_TEST_HOOKS=ON)";
#endif
        ASSERT_FALSE(systemBus().address().isEmpty());
        stubcalls::useStubsOnPath();
        // Scan: File, Copy: Application 1, OCR: Application 2, E-mail: File
        // again; each writes a file and starts only stubs.
        store("Setting", {{"File", 0}, {"Copy", 2}, {"App", 7}, {"Email", 1}});
        store("File", {{"Filetype", 0}, {"Imagequality", 0}});

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus().address());
        env.insert("LANGUAGE", "en");  // its log is read below
        monitor_.setProcessEnvironment(env);
        monitor_.start(QString::fromStdString(testsupport::binaryDir()) + "/hotkey-monitor",
                       {"--program", program_.wrapper()});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                log_ += monitor_.readAllStandardError();
                return log_.contains("reading the buttons of Pelorix Q9X3") ||
                       monitor_.state() == QProcess::NotRunning;
            },
            60000))
            << log_.toStdString();
        ASSERT_EQ(monitor_.state(), QProcess::Running) << log_.toStdString();
        // Its first read is the baseline: a button already down then is no press.
        ASSERT_TRUE(testsupport::waitUntil([&] { return device_.count("sensor scan 0") >= 2; }));
    }

    void TearDown() override {
        monitor_.terminate();
        monitor_.waitForFinished(10000);
    }

    QStringList outputs() const {
        return program_.outputs();
    }
    int ended() const {
        return trace().filter(QRegularExpression(QStringLiteral("^dispatch \\S+ ended$"))).size();
    }
    QStringList trace() const {
        return program_.trace();
    }
    QStringList messages() const {
        return program_.messages();
    }

    // Waits for n more reads of the sensor with the given value than now.
    bool waitForReads(const std::string& sensor, int value, int n) {
        const std::string event = "sensor " + sensor + " " + std::to_string(value);
        const int target = device_.count(event) + n;
        return testsupport::waitUntil([&] { return device_.count(event) >= target; });
    }
    // A press as a hand makes it: down until the program has written its
    // file, then up, seen by the monitor before the next press.
    void pressAndWait(const std::string& button, int files) {
        const int functions = ended();
        device_.hold(button);
        ASSERT_TRUE(testsupport::waitUntil([&] { return ended() > functions; }))
            << button << ": " << trace().join('\n').toStdString();
        EXPECT_EQ(outputs().size(), files) << outputs().join(' ').toStdString() << "\n"
                                           << trace().join('\n').toStdString();
        device_.release(button);
        ASSERT_TRUE(waitForReads(button, 0, 2)) << button;
    }

    PelorixDevice device_;
    RealProgram program_;
    QProcess monitor_;
    QByteArray log_;
};

TEST_F(SensorRoute, EachButtonRunsItsFunction) {
    struct Press {
        const char* sensor;
        const char* dispatch;
    } presses[] = {{"scan", "dispatch 1: CJFile"},
                   {"copy", "dispatch 2: CJApplication"},
                   {"ocr", "dispatch 3: CJApplication1"},
                   {"email", "dispatch 4: CJFile"}};
    int files = 0;
    for (const Press& p : presses) {
        pressAndWait(p.sensor, ++files);
        EXPECT_TRUE(trace().contains(p.dispatch)) << p.sensor << "\n"
                                                  << trace().join('\n').toStdString();
    }
    EXPECT_EQ(outputs().size(), 4) << outputs().join(' ').toStdString();
    EXPECT_EQ(program_.dispatched().size(), 4);
    // Each function found the scanner free: the monitor had let go of it.
    EXPECT_EQ(device_.count("busy"), 0);
    EXPECT_EQ(device_.count("start "), 4);
    EXPECT_EQ(device_.count("end"), 4);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(SensorRoute, AHeldButtonRunsOnce) {
    device_.hold("scan");
    ASSERT_TRUE(testsupport::waitUntil([&] { return ended() == 1; }))
        << trace().join('\n').toStdString();
    // The monitor reads the still held button again after the scan...
    ASSERT_TRUE(waitForReads("scan", 1, 3));
    // ...and starts nothing more.
    EXPECT_EQ(outputs().size(), 1) << outputs().join(' ').toStdString();
    EXPECT_EQ(program_.dispatched().size(), 1);
    device_.release("scan");
    ASSERT_TRUE(waitForReads("scan", 0, 1));
    pressAndWait("scan", 2);
    EXPECT_EQ(program_.dispatched().size(), 2);
}

TEST_F(SensorRoute, APressDuringAScanStartsNothing) {
    // 50 dpi A4: 585 rows, a few seconds at this pace.
    device_.setPace(120);
    const int starts = device_.count("start ");
    device_.hold("scan");
    ASSERT_TRUE(testsupport::waitUntil([&] { return device_.count("start ") > starts; }));
    device_.release("scan");
    device_.hold("copy");  // pressed while the carriage moves
    ASSERT_TRUE(testsupport::waitUntil([&] { return device_.count("end") == 1; }))
        << "the scan runs to its end";
    // After the scan the monitor reads the sensors again and finds Copy
    // already down: no new press.
    ASSERT_TRUE(waitForReads("copy", 1, 3));
    device_.release("copy");
    ASSERT_TRUE(waitForReads("copy", 0, 1));
    EXPECT_EQ(outputs().size(), 1) << outputs().join(' ').toStdString();
    EXPECT_EQ(program_.dispatched().size(), 1) << trace().join('\n').toStdString();
    EXPECT_EQ(device_.count("busy"), 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    // Nobody read the sensors while the carriage moved.
    bool scanning = false;
    for (const std::string& e : device_.events()) {
        if (e.rfind("start ", 0) == 0) scanning = true;
        if (e == "end") scanning = false;
        EXPECT_FALSE(scanning && e.rfind("sensor ", 0) == 0) << e;
    }
}

// A function ends once its file is written: a press right after that runs,
// though the monitor takes the scanner back only after the function.
TEST_F(SensorRoute, APressJustAfterTheFileAppearsRuns) {
    device_.press("scan");
    ASSERT_TRUE(testsupport::waitUntil([&] { return outputs().size() == 1; }))
        << trace().join('\n').toStdString();
    device_.press("email");
    ASSERT_TRUE(testsupport::waitUntil([&] { return ended() == 2; }))
        << trace().join('\n').toStdString();
    EXPECT_EQ(outputs().size(), 2) << outputs().join(' ').toStdString();
    EXPECT_EQ(program_.dispatched(), QStringList({"dispatch 1: CJFile", "dispatch 4: CJFile"}));
    EXPECT_FALSE(device_.pressPending("email"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

}  // namespace
