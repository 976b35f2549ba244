#pragma once

// The services a test hands to the profile pages, the panel and the hub it
// builds, in place of the ones the program builds in main: the test's prompt
// service (usually a RecordingPrompt) and real ones for the rest, but for
// what a test replaces (the printers, the sleep of the level handler, "Doc"
// on the File page, the system's version).

#include "delivery/QtPrintSystem.h"
#include "platform/Prompt.h"
#include "profiles/PageServices.h"
#include "profiles/PanelFactories.h"

namespace testsupport {

struct TestServices {
    // prompts: the test's (not owned); printers: a test's print double (not
    // owned), else the machine's printers.
    explicit TestServices(platform::PromptService& prompts,
                          delivery::PrintSystem* printers = nullptr)
        : pages{.prompts = prompts, .printers = printers ? *printers : machinePrinters} {}
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    delivery::QtPrintSystem machinePrinters;
    profiles::PageServices pages;
    // The panel's runners; empty until a test registers some.
    PanelFactories factories;
};

}  // namespace testsupport
