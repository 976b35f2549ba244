// hotkey-scan-worker: started by the program for each acquisition ("scan")
// and by the button monitor to read the scanner's sensors ("sensors"), on
// the descriptors of acquisition/worker/Protocol.h. Not meant to be run by hand.

#include "acquisition/worker/Worker.h"

#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Gone with the program that started it, whatever becomes of the sockets.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "scan") == 0) return acquisition::worker::runScan();
    if (std::strcmp(mode, "sensors") == 0) return acquisition::worker::runSensors();
    std::fprintf(stderr, "%s: started by HotKey_Q9X3 and hotkey-monitor, not by hand\n", argv[0]);
    return 2;
}
