#pragma once

// The services a test hands to the profile pages, the panel and the hub it
// builds, in place of the ones the program builds in main: real ones, but
// for what a test replaces (the printers, the sleep of the level handler,
// "Doc" on the File page, the system's version).

#include "delivery/QtPrintSystem.h"
#include "profiles/PageServices.h"
#include "profiles/PanelFactories.h"

namespace testsupport {

struct TestServices {
    // printers: a test's print double (not owned), else the machine's printers.
    explicit TestServices(delivery::PrintSystem* printers = nullptr)
        : pages{.printers = printers ? *printers : machinePrinters} {}
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    delivery::QtPrintSystem machinePrinters;
    profiles::PageServices pages;
    // The panel's runners; empty until a test registers some.
    PanelFactories factories;
};

}  // namespace testsupport
