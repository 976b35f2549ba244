// The hand-over of a button press: from the start of a second HotKey_Q9X3
// process (as the button monitor starts it) to the running instance having
// the button, and to the second process having ended. This process plays
// the running instance with the real single-instance server; the second is
// the real program.
//
//   handover_bench [runs [program]]   (default 20 runs of the build's HotKey_Q9X3;
//                                      median, best and worst are reported)

#include "bench/BenchSupport.h"
#include "platform/Folders.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

// Far beyond any hand-over; only a broken program takes this long.
constexpr std::chrono::milliseconds kRunLimit{30000};

struct Times {
    std::vector<double> button, ended;
};

using bench::median;

void report(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%-34s %8.1f %8.1f %8.1f\n", what, median(v), v.front(), v.back());
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    // A private runtime folder in memory, as /run/user/<uid> is on a desktop.
    QTemporaryDir runtime(QStringLiteral("/dev/shm/handover-bench-XXXXXX"));
    if (!runtime.isValid() ||
        !QFile::setPermissions(runtime.path(),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        std::fprintf(stderr, "handover_bench: no private folder in /dev/shm\n");
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("HOTKEY_LAUNCH_DEVICE", "Pelorix Q9X3");
    qputenv("HOTKEY_LAUNCH_EVENT", "{0006E0EF-4E5D-4AAE-9121-3AD3FF19092A}");
    qputenv("QT_QPA_PLATFORM", "offscreen");  // should the second start a GUI at all
    qunsetenv("HOTKEY_TRACE_FILE");

    QCoreApplication app(argc, argv);
    const auto folder = platform::folders::runtime();
    if (!folder) return 1;
    platform::SingleInstance first(*folder);
    if (first.claim(std::chrono::milliseconds(0)) != platform::SingleInstance::Role::First)
        return 1;
    QElapsedTimer clock;
    bool gotButton = false;
    double buttonAt = 0;
    first.listen([&](const QByteArray& verb, const QList<QByteArray>&,
                     const platform::SingleInstance::Replier& reply) {
        if (verb == "BUTTON") {
            buttonAt = clock.nsecsElapsed() / 1e6;
            gotButton = true;
        }
        reply("OK");
    });

    Times times;
    const char* program = argc > 2 ? argv[2] : HOTKEY_EXECUTABLE;
    char* const childArgv[] = {const_cast<char*>(program), nullptr};
    for (int i = 0; i < runs + 1; ++i) {  // the first run warms the caches
        gotButton = false;
        clock.start();
        pid_t pid = 0;
        if (posix_spawn(&pid, program, nullptr, nullptr, childArgv, environ) != 0) {
            std::perror("posix_spawn");
            return 1;
        }
        // A second instance that ends without handing over, or hangs, fails
        // the bench instead of stalling it.
        int status = 0;
        bool ended = false;
        auto running = [&] {
            ended = ended || ::waitpid(pid, &status, WNOHANG) == pid;
            return !ended && clock.elapsed() < kRunLimit.count();
        };
        while (!gotButton && running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // Replies still have to reach the second process.
        while (gotButton && running()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double endedAt = clock.nsecsElapsed() / 1e6;
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            std::fprintf(stderr, "handover_bench: the second instance did not end within %lld ms\n",
                         static_cast<long long>(kRunLimit.count()));
            return 1;
        }
        if (!gotButton || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "handover_bench: the second instance failed (%d)\n", status);
            return 1;
        }
        if (i == 0) continue;
        times.button.push_back(buttonAt);
        times.ended.push_back(endedAt);
    }
    std::printf("%d runs, load %s", runs, [] {
        static char line[64] = "?\n";
        if (FILE* f = std::fopen("/proc/loadavg", "r")) {
            if (!std::fgets(line, sizeof line, f)) line[0] = 0;
            std::fclose(f);
        }
        return line;
    }());
    std::printf("%-34s %8s %8s %8s\n", "[ms]", "median", "best", "worst");
    report("start -> the first has the button", times.button);
    report("start -> the second has ended", times.ended);
    return 0;
}
