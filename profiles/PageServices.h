#pragma once

#include "delivery/CWordDocument.h"
#include "delivery/PrintSystem.h"
#include "platform/Prompt.h"
#include "platform/SystemVersion.h"
#include "resources/FunctionTable.h"

#include <QThread>

#include <functional>

namespace profiles {

// What a profile page reaches outside itself. The program builds one in main
// and hands it to every page it makes; a test builds its own and replaces
// what it needs. The page keeps a reference, so it must outlive the pages.
struct PageServices {
    // Every message box and file dialog of the pages.
    platform::PromptService& prompts;
    // The printers the Copy page prints on.
    delivery::PrintSystem& printers;
    // How the level handler waits on an emptied field: the user-interface
    // thread sleeps.
    std::function<void(int ms)> sleep = [](int ms) { QThread::msleep(ms); };
    // Whether the File page offers "Doc" (a word-processor document can be written).
    std::function<bool()> wordProcessorAvailable = [] { return CWordDocument::isAvailable(); };
    // The system's major version, as the Copy page asks for it.
    std::function<int()> systemVersion = [] { return platform::systemMajorVersion(); };
    // How Scan next page in a document's window presses its function's
    // button; when empty, the function's runner runs at once.
    std::function<void(resources::Function)> documentPress = {};
};

}  // namespace profiles
