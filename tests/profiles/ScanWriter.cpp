// Test helper: runs the File page's Scan N times with the settings of the
// sandbox it inherits, as an instance of the program would; prints every
// message on stderr and fails when there was one. "slow" reads the page
// slowly, so that the scan can be caught in the middle.
#include "delivery/QtPrintSystem.h"
#include "platform/RecordingPrompt.h"
#include "profiles/CJFile.h"
#include "profiles/PageServices.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    platform::RecordingPrompt prompt;
    delivery::QtPrintSystem printers;
    const profiles::PageServices services{.prompts = prompt, .printers = printers};
    const int scans = argc > 1 ? std::atoi(argv[1]) : 1;
    CJFile page(services);
    // A slow scan reads in smaller pieces, so it is still running when killed.
    const bool slow = argc > 2 && std::strcmp(argv[2], "slow") == 0;
    auto& lead = page.imagingControl();
    lead.setDeviceOption("read-limit", "yes");
    lead.setDeviceOption("read-limit-size", slow ? "1024" : "16384");
    lead.setDeviceOption("read-delay", "yes");
    lead.setDeviceOption("read-delay-duration", "2000");
    for (int i = 0; i < scans; ++i) page.OnScan();
    for (const QString& m : prompt.messages()) std::fprintf(stderr, "%s\n", qPrintable(m));
    return prompt.messages().isEmpty() ? 0 : 1;
}
