// hotkey-scan-worker: started by the program for each acquisition ("scan")
// and by the button monitor to read the scanner's sensors ("sensors"), on
// the descriptors of acquisition/worker/Protocol.h. Not meant to be run by hand.

#include "acquisition/worker/Worker.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Backends end their reader threads with pthread_cancel, whose first use
// loads the unwinder and installs its signal handler. Done while a reader
// runs, that loading races the reader's own exit and can leave the loader's
// lock with a thread that is gone. Cancel one thread of ours first, before
// any backend runs.
void prepareThreadCancel() {
    pthread_t thread;
    if (pthread_create(
            &thread, nullptr,
            [](void*) -> void* {
                for (;;) ::pause();
            },
            nullptr) != 0)
        return;
    pthread_cancel(thread);
    pthread_join(thread, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // Gone with the program that started it, whatever becomes of the sockets.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A closed terminal hangs up the program's whole process group: the
    // program, not the hangup, ends its scan, and a dying program takes the
    // worker along.
    std::signal(SIGHUP, SIG_IGN);
    prepareThreadCancel();
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "scan") == 0) return acquisition::worker::runScan();
    if (std::strcmp(mode, "sensors") == 0) return acquisition::worker::runSensors();
    std::fprintf(stderr, "%s: started by HotKey_Q9X3 and hotkey-monitor, not by hand\n", argv[0]);
    return 2;
}
