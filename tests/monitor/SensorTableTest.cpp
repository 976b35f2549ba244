/*
 * Tests how sensor names map to button numbers, how the Monitor section of the settings file is
 * filled and read back, and how SaneButtonSensor works against SANE's test backend.
 * MonitorSettings::load writes missing values to the file and refuses an edited poll interval
 * below its limit. The SANE tests point SANE_CONFIG_DIR at a fixture folder and restore the
 * previous value afterwards.
 */
#include "Sandbox.h"
#include "StoredSettings.h"
#include "monitor/ButtonTable.h"
#include "monitor/SaneButtonSensor.h"
#include "platform/CRegSettings.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// An ASSERT in a void helper returns only from the helper, so the calling test carries on after a
// failure here.
void openMonitorSection(CRegSettings& reg) {
    testsupport::openSection(reg, "Monitor");
    ASSERT_TRUE(reg.isOpen());
}

TEST(ButtonTable, DefaultsCoverTheCommonSensorNames) {
    const auto table = monitor::ButtonTable::defaults();
    // Matching ignores case (scan and SCAN, E-Mail), and names not in the table, the empty one
    // included, give 0.
    const struct {
        const char* name;
        int button;
    } cases[] = {{"scan", 1}, {"SCAN", 1},  {"button-1", 1}, {"copy", 2},    {"ocr", 3},
                 {"file", 3}, {"email", 4}, {"E-Mail", 4},   {"preview", 0}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(table.buttonFor(c.name), c.button) << c.name;
}

TEST(MonitorSettings, MissingValuesAreWrittenAndEditedOnesRead) {
    platform::LogPromptService quiet;
    CRegSettings reg(quiet);
    openMonitorSection(reg);
    auto first = monitor::MonitorSettings::load(reg);
    EXPECT_EQ(first.buttons.buttonFor("copy"), 2);
    EXPECT_EQ(first.daemonUser, "saned");
    EXPECT_EQ(first.pollInterval.count(), 500);
    EXPECT_TRUE(first.sensors);
    // The table is now in the settings file, for the user to edit.
    QFile file(platform::folders::settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("\"Button2\"=\"copy,button-copy,button-2,button2\""))
        << text.toStdString();

    // Values are trimmed and matched without case, so " Knob-A " matches "knob-a". Setting Button1
    // replaces its defaults, so "scan" gives 0, and an empty Button4 leaves button 4 with no
    // names. A PollInterval of 100 is refused and 500 is kept.
    reg.WriteString("Button1", " Knob-A , knob-b ");
    reg.WriteString("Button4", "");
    reg.WriteDword("PollInterval", 100);  // faster than twice a second: refused
    reg.WriteString("Device", "test:1");
    reg.WriteDword("Sensors", 0);
    auto edited = monitor::MonitorSettings::load(reg);
    EXPECT_EQ(edited.buttons.buttonFor("knob-a"), 1);
    EXPECT_EQ(edited.buttons.buttonFor("knob-b"), 1);
    EXPECT_EQ(edited.buttons.buttonFor("scan"), 0);
    EXPECT_EQ(edited.buttons.buttonFor("email"), 0);
    EXPECT_EQ(edited.pollInterval.count(), 500);
    EXPECT_EQ(edited.device, "test:1");
    EXPECT_FALSE(edited.sensors);
}

// SANE's test device, with its test options on, has read-only (sensor)
// options and settable ones; only mapped sensors count.
class SaneSensor : public ::testing::Test {
  protected:
    void SetUp() override {
        // The previous value is saved so TearDown can put it back.
        saved_ = qgetenv("SANE_CONFIG_DIR");
        qputenv("SANE_CONFIG_DIR", QByteArray::fromStdString(testsupport::sourceDir() +
                                                             "/tests/monitor/fixtures/sane"));
    }
    void TearDown() override { qputenv("SANE_CONFIG_DIR", saved_); }

  private:
    QByteArray saved_;
};

// Only options named in the table are listed, each as name=button. A read on the freshly opened
// device shows no button down, and after close, read yields nothing.
TEST_F(SaneSensor, FindsTheMappedReadOnlyOptionsAndReadsThem) {
    monitor::ButtonTable table;
    table.setNames(1, {"bool-soft-detect"});
    table.setNames(2, {"bool-hard-select-soft-detect", "bool-soft-select-soft-detect"});
    monitor::SaneButtonSensor sensor(table, "test:0");
    ASSERT_TRUE(sensor.open());
    QStringList names = sensor.sensorNames();
    names.sort();
    EXPECT_EQ(names, QStringList({"bool-hard-select-soft-detect=2", "bool-soft-detect=1"}));
    EXPECT_EQ(sensor.description(), "Noname frontend-tester");
    auto pressed = sensor.read();
    ASSERT_TRUE(pressed.has_value());
    EXPECT_TRUE(pressed->none());
    sensor.close();
    EXPECT_FALSE(sensor.isOpen());
    EXPECT_FALSE(sensor.read().has_value());
}

TEST_F(SaneSensor, ADeviceWithoutMappedSensorsIsNotKept) {
    // With the default table none of the test device's options are mapped, so open fails and
    // leaves the sensor closed; "test:9" fails to open as well.
    monitor::SaneButtonSensor sensor(monitor::ButtonTable::defaults(), QString());
    EXPECT_FALSE(sensor.open());
    EXPECT_FALSE(sensor.isOpen());
    monitor::SaneButtonSensor missing(monitor::ButtonTable::defaults(), "test:9");
    EXPECT_FALSE(missing.open());
}

}  // namespace
