#pragma once

// The scan worker as a child process: every call into the scanner library
// runs there, so a backend that hangs, crashes or rewires the signals of
// its process cannot take the program with it.

#include "resources/UserText.h"

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace acquisition {

class WorkerProcess {
  public:
    WorkerProcess() = default;
    ~WorkerProcess();  // a worker still running is killed and reaped
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    // Starts the worker in mode ("scan", "sensors") with the environment
    // env (null: the program's own). pageBytes > 0 also gives it a shared
    // memory file of that size for the page, allocated and mapped here up
    // front so neither side takes page faults while the page arrives.
    // False with why.
    bool start(const char* mode, std::size_t pageBytes, resources::UserText* why,
               const std::vector<std::string>* env = nullptr);

    int control() const { return control_; }
    int reports() const { return reports_; }  // non-blocking
    int page() const { return page_; }
    // The page file as mapped here; null without one.
    unsigned char* pageMap() const { return pageMap_; }
    // Still running (not ended, not reaped).
    bool running() const;

    enum class Event { Reports, Exited, Timeout };
    // Waits at most timeoutMs for a report or the worker's end.
    Event wait(int timeoutMs) const;

    // Waits at most graceMs for the worker to end by itself, then kills it.
    // The wait status.
    int finish(int graceMs);
    // True once the worker has read all that was sent on control();
    // false when it has not within timeoutMs, or has ended.
    bool readsControl(int timeoutMs) const;
    // Ends it at once.
    void kill() { finish(0); }
    // Closes the control socket; the worker takes that as the program gone.
    void closeControl();

    // Where the worker executable is, as env (null: the program's own
    // environment) says.
    static std::string path(const std::vector<std::string>* env = nullptr);

  private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
    int control_ = -1;
    int reports_ = -1;
    int page_ = -1;
    unsigned char* pageMap_ = nullptr;
    std::size_t pageBytes_ = 0;
    int status_ = 0;
    bool reaped_ = false;
};

// What the user is told when the scanner's worker ended before it said why,
// by its wait status.
resources::UserText unexpectedEnd(int waitStatus);

}  // namespace acquisition
