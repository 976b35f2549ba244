/*
 * Checks that QueryLaunchInformation turns the launch device and event, read from two environment
 * variables, into a launch button number and the prompts it shows. Each case sets or unsets both
 * variables, builds a fresh app around a recording prompt, then compares the button and the
 * recorded message texts. Every recorded prompt must carry the program's caption and an
 * exclamation icon.
 */
#include "app/CJHotKeyApp.h"
#include "platform/RecordingPrompt.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Scan, Copy, OCR and E-mail events; the cases expect buttons 1 to 4 in this order.
const std::string kScan = "{0006E0ED-4E5D-4AAE-9121-3AD3FF19092A}";
const std::string kCopy = "{0006E0EE-4E5D-4AAE-9121-3AD3FF19092A}";
const std::string kOcr = "{0006E0EF-4E5D-4AAE-9121-3AD3FF19092A}";
const std::string kEmail = "{0006E0F0-4E5D-4AAE-9121-3AD3FF19092A}";
const std::string kDevice = "Pelorix Q9X3";
const QString kIncompatible = QStringLiteral("此应用程序和此设备不兼容,请确认!");

struct LaunchCase {
    const char* what;
    std::optional<std::string> device, event;
    int button;
    QStringList messages;
};

// A nullopt removes the variable, so a case can model a launch with neither, one or both values;
// the overwrite flag 1 replaces the previous case's value.
void setOrUnset(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

}  // namespace

TEST(Launch, TheLaunchInformationGivesTheButton) {
    // The OCR event in lower case, still expected to give button 3.
    const std::string lower = "{0006e0ef-4e5d-4aae-9121-3ad3ff19092a}";
    // Unusable input gives button 0; only a wrong device adds the incompatibility message. The
    // event case at 128 bytes is 38 + 90 and passes, while 38 + 100 = 138 bytes is too long.
    const std::vector<LaunchCase> cases{
        {"by hand", std::nullopt, std::nullopt, 0, {}},
        {"device only", kDevice, std::nullopt, 0, {}},
        {"event only", std::nullopt, kScan, 0, {}},
        {"Scan", kDevice, kScan, 1, {}},
        {"Copy", kDevice, kCopy, 2, {}},
        {"OCR", kDevice, kOcr, 3, {}},
        {"E-mail", kDevice, kEmail, 4, {}},
        {"event in lower case", kDevice, lower, 3, {}},
        {"a fifth event", kDevice, "{0006E0F1-4E5D-4AAE-9121-3AD3FF19092A}", 0, {}},
        {"event without braces", kDevice, "0006E0ED-4E5D-4AAE-9121-3AD3FF19092A", 0, {}},
        {"device differs in case", "pelorix q9x3", kScan, 0, {kIncompatible}},
        {"another device", "Other Scanner", kScan, 0, {kIncompatible}},
        {"empty device", "", kScan, 0, {kIncompatible}},
        {"device not UTF-8",
         kDevice + "\xFF",
         kScan,
         0,
         {"* UNICODE translation error", kIncompatible}},
        {"device too long",
         kDevice + std::string(200, ' '),
         kScan,
         0,
         {" uNICODE ERROR", kIncompatible}},
        {"event not UTF-8", kDevice, kScan + "\xC3", 0, {"* UNICODE translation error"}},
        {"event too long", kDevice, kScan + std::string(100, 'x'), 0, {"uNICODE ERROR"}},
        {"event of 128 bytes", kDevice, kScan + std::string(90, 'x'), 0, {}},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.what);
        setOrUnset("HOTKEY_LAUNCH_DEVICE", c.device);
        setOrUnset("HOTKEY_LAUNCH_EVENT", c.event);
        // Fresh per case, so no messages or launchButton carry over from an earlier case.
        platform::RecordingPrompt prompt;
        CJHotKeyApp app(prompt);
        app.QueryLaunchInformation();
        EXPECT_EQ(app.launchButton, c.button);
        EXPECT_EQ(prompt.messages(), c.messages);
        for (const auto& record : prompt.records()) {
            EXPECT_EQ(record.caption, "HotKey_Q9X3");
            EXPECT_EQ(record.icon, platform::PromptIcon::Exclamation);
        }
    }
    ::unsetenv("HOTKEY_LAUNCH_DEVICE");
    ::unsetenv("HOTKEY_LAUNCH_EVENT");
}
