/*
 * Starts, watches and ends the scan's worker process. start makes a control socket pair towards
 * the worker and a report socket pair back from it. When pageBytes is above 0, it also makes a
 * sealed memory file, maps it here and spawns the worker with its ends at the wire descriptor
 * numbers. wait, running and readsControl watch the worker through the report socket, a pidfd and
 * the control socket's send queue. finish reaps the worker and kills it first if it does not end
 * within the grace. The destructor also unmaps and closes the page, and unexpectedEnd turns a wait
 * status into a message for the user.
 */
#include "acquisition/WorkerProcess.h"

#include "acquisition/worker/Protocol.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>

// The environment passed to a worker when start gets no list of its own.
extern char** environ;

namespace acquisition {

namespace {

namespace fs = std::filesystem;

// Resetting to -1 makes a second call harmless, which finish and the destructor rely on.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Above the numbers the child's ends are moved to, so no move overwrites another.
int lift(int fd) {
    // The original is closed, so only the close-on-exec copy at 10 or above remains. It reaches
    // the worker through the spawn's dup2.
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return high;
}

bool executable(const fs::path& p) {
    return ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

// The search order is the test variable (with test hooks only), then beside the running program,
// then its ../libexec, then the build tree. Last comes the bare name, which posix_spawn, unlike
// posix_spawnp, takes relative to the working directory.
std::string WorkerProcess::path(const std::vector<std::string>* env) {
#ifdef HOTKEY_TEST_HOOKS
    // Tests name another worker; the installed program runs no other
    // program as its worker, whatever its environment says.
    constexpr std::string_view kVariable = "HOTKEY_SCAN_WORKER=";
    // With a list given, only that list is searched, and an entry with an empty value is passed
    // over.
    if (env) {
        for (const std::string& e : *env)
            if (e.size() > kVariable.size() && e.starts_with(kVariable))
                return e.substr(kVariable.size());
    } else if (const char* own = std::getenv("HOTKEY_SCAN_WORKER"); own && *own) {
        return own;
    }
#else
    (void)env;
#endif
    std::error_code ec;
    // If the link cannot be read, the search skips to the fallbacks.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path dir = self.parent_path();
        // lexically_normal folds the "..": /usr/bin/../libexec/... becomes /usr/libexec/....
        for (const fs::path& p :
             {dir / "hotkey-scan-worker", dir / "../libexec/HotKey_Q9X3/hotkey-scan-worker"})
            if (executable(p)) return p.lexically_normal();
    }
#ifdef HOTKEY_WORKER_BUILD_PATH
    // Test and benchmark programs of the build tree.
    if (executable(HOTKEY_WORKER_BUILD_PATH)) return HOTKEY_WORKER_BUILD_PATH;
#endif
    return "hotkey-scan-worker";
}

bool WorkerProcess::start(const char* mode, std::size_t pageBytes, resources::UserText* why,
                          const std::vector<std::string>* env) {
    // control[1] and reports[0] stay here; control[0] and reports[1] go to the worker.
    int control[2] = {-1, -1}, reports[2] = {-1, -1};
    // Sockets rather than pipes: a write to a worker gone fails with EPIPE
    // instead of raising SIGPIPE in the program.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, control) != 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, reports) != 0) {
        *why = {HOTKEY_TRANSLATE_NOOP(
                    "UserText", "The scanner program cannot be started (error %1 of the system)."),
                {std::to_string(errno)}};
        // Entries still -1 are skipped, since the first pair may exist when the second failed.
        for (int fd : {control[0], control[1], reports[0], reports[1]})
            if (fd >= 0) ::close(fd);
        return false;
    }
    int page = -1;
    // With pageBytes 0 there is no page file and no mapping, and the worker gets no page
    // descriptor.
    if (pageBytes > 0) {
        page = ::memfd_create("hotkey-page", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        void* map = MAP_FAILED;
        // Sealed at its size before the worker has it: a worker that could
        // shrink the file would kill the program with SIGBUS as it reads.
        if (page >= 0 && ::ftruncate(page, static_cast<off_t>(pageBytes)) == 0 &&
            ::fallocate(page, 0, 0, static_cast<off_t>(pageBytes)) == 0 &&
            ::fcntl(page, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0)
            map = ::mmap(nullptr, pageBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                         page, 0);
        if (map == MAP_FAILED) {
            *why = {HOTKEY_TRANSLATE_NOOP("UserText",
                                          "The page cannot be shared (error %1 of the system)."),
                    {std::to_string(errno)}};
            for (int fd : {control[0], control[1], reports[0], reports[1], page})
                if (fd >= 0) ::close(fd);
            return false;
        }
        pageMap_ = static_cast<unsigned char*>(map);
        pageBytes_ = pageBytes;
    }
    const int childControl = lift(control[0]), childReports = lift(reports[1]);
    // The page is duplicated so page_ stays open here for the destructor; the copy is closed after
    // the spawn.
    const int childPage = page >= 0 ? ::fcntl(page, F_DUPFD_CLOEXEC, 10) : -1;
    control_ = control[1];
    reports_ = reports[0];
    page_ = page;
    ::fcntl(reports_, F_SETFL, ::fcntl(reports_, F_GETFL) | O_NONBLOCK);

    const std::string program = path(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The worker's standard input is /dev/null.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, childControl, wire::kControlFd);
    posix_spawn_file_actions_adddup2(&actions, childReports, wire::kReportFd);
    if (childPage >= 0) posix_spawn_file_actions_adddup2(&actions, childPage, wire::kPageFd);
    // Every descriptor above kPageFd is closed in the worker, so it inherits nothing else there.
    posix_spawn_file_actions_addclosefrom_np(&actions, wire::kPageFd + 1);
    // The worker starts with every signal at its default and none blocked,
    // whatever the calling thread has set up.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // The worker's only argument is the mode.
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(mode), nullptr};
    std::vector<char*> envp;
    // A given list replaces the worker's whole environment.
    if (env) {
        for (const std::string& e : *env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
    }
    const int err =
        posix_spawn(&pid_, program.c_str(), &actions, &attr, argv, env ? envp.data() : environ);
    // The child ends are closed here, on success or failure, so the worker's end alone keeps them
    // open and its exit shows as end-of-file on reports_.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(childControl);
    ::close(childReports);
    if (childPage >= 0) ::close(childPage);
    // The sockets and page stay in the members; finish and the destructor close them, and a pid_
    // of -1 makes finish skip the kill.
    if (err != 0) {
        pid_ = -1;
        *why = {HOTKEY_TRANSLATE_NOOP(
                    "UserText",
                    "The scanner program %1 could not be started (error %2 of the system)."),
                {program, std::to_string(err)}};
        return false;
    }
    // If pidfd_open fails, pidfd_ is -1: wait then polls only the reports, and running() says true
    // until the worker is reaped.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    reaped_ = false;
    return true;
}

// A poll error other than EINTR is also treated as a timeout, and a negative timeoutMs waits
// without limit.
WorkerProcess::Event WorkerProcess::wait(int timeoutMs) const {
    pollfd fds[2] = {{reports_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, pidfd_ >= 0 ? 2 : 1, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Event::Timeout;
        // Reports first: the last ones before an end still count.
        if (fds[0].revents) return Event::Reports;
        // Only the pidfd is ready, so the worker has exited.
        return Event::Exited;
    }
}

// A pidfd becomes readable once its process has exited, so a zero-timeout poll that finds nothing
// means the worker still runs.
bool WorkerProcess::running() const {
    if (pid_ <= 0 || reaped_) return false;
    if (pidfd_ < 0) return true;
    pollfd fd{pidfd_, POLLIN, 0};
    return ::poll(&fd, 1, 0) == 0;
}

// This waits until the worker has taken every byte sent on control_, checking every 2 ms; a
// timeoutMs of 100 allows about 50 checks. It fails once the worker is gone or time is up.
bool WorkerProcess::readsControl(int timeoutMs) const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // What the worker has not read yet is still charged to this end.
        int unread = 0;
        if (::ioctl(control_, SIOCOUTQ, &unread) != 0) return true;  // cannot tell: trusted
        if (unread == 0) return true;
        if (!running() || std::chrono::steady_clock::now() >= limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Closing the program's end gives the worker end-of-file on its control socket.
void WorkerProcess::closeControl() {
    closeFd(control_);
}

// With graceMs 0 or no pidfd the worker is killed at once. A later call only closes descriptors
// and returns the stored status.
int WorkerProcess::finish(int graceMs) {
    if (pid_ > 0 && !reaped_) {
        bool ended = false;
        if (graceMs > 0 && pidfd_ >= 0) {
            pollfd fd{pidfd_, POLLIN, 0};
            int n;
            while ((n = ::poll(&fd, 1, graceMs)) < 0 && errno == EINTR) {
            }
            // One ready descriptor means the worker ended within the grace.
            ended = n == 1;
        }
        if (!ended) ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
    closeFd(control_);
    closeFd(reports_);
    closeFd(pidfd_);
    return status_;
}

// finish(0) kills a worker still running. The page is unmapped only here, so ScanReports can still
// read it after finish.
WorkerProcess::~WorkerProcess() {
    finish(0);
    if (pageMap_) ::munmap(pageMap_, pageBytes_);
    closeFd(page_);
}

// A worker killed by signal 11 reads "SIGSEGV (11)"; sigabbrev_np gives the name without "SIG",
// and a null name leaves "(11)". An exit with 3 gives exit code 3, and any other status is shown
// raw.
resources::UserText unexpectedEnd(int status) {
    if (WIFSIGNALED(status)) {
        const char* name = ::sigabbrev_np(WTERMSIG(status));
        return {HOTKEY_TRANSLATE_NOOP("UserText",
                                      "The scanner's driver ended unexpectedly (signal %1)."),
                {(name ? std::string("SIG") + name + " " : std::string()) + "(" +
                 std::to_string(WTERMSIG(status)) + ")"}};
    }
    if (WIFEXITED(status))
        return {HOTKEY_TRANSLATE_NOOP("UserText",
                                      "The scanner's driver ended unexpectedly (exit code %1)."),
                {std::to_string(WEXITSTATUS(status))}};
    return {
        HOTKEY_TRANSLATE_NOOP("UserText", "The scanner's driver ended unexpectedly (status %1)."),
        {std::to_string(status)}};
}

}  // namespace acquisition
