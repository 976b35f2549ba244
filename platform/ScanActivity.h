#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

// Tells the button monitor of this session when a dispatched function runs:
// it must neither start a second function meanwhile nor keep the scanner open
// for its button sensors, and a scanbd action script waits for the end.
//
// Two files in the private runtime folder: "scan-activity" (state, replaced
// atomically) and "scanner.lock" (held by whoever has the scanner open for a
// function or for the sensors).
class ScanActivity {
  public:
    struct State {
        bool busy = false;             // a function runs in a live process
        std::uint64_t generation = 0;  // counts the functions started so far
    };

    // folder: where the two files live (normally folders::runtime()).
    explicit ScanActivity(QString folder);
    ~ScanActivity();
    ScanActivity(const ScanActivity&) = delete;
    ScanActivity& operator=(const ScanActivity&) = delete;

    // The program's instance, on folders::runtime(); null when that folder
    // cannot be made private (then nothing is reported).
    static ScanActivity* forSession();
    // What the dispatch calls around a function it runs: begin() and end()
    // of forSession(), when there is one.
    static void dispatchStarted();
    static void dispatchEnded();

    // Program side. begin() marks the session busy, then waits up to
    // releaseWait for the monitor to let go of the scanner and holds the
    // scanner lock until end(). Nested calls count; only the outermost pair
    // changes the state.
    void begin(std::chrono::milliseconds releaseWait = std::chrono::seconds(3));
    void end();

    // Monitor side: the state as it is now. A busy state whose process has
    // died reads as idle, so a crash never blocks the buttons.
    State state() const;
    // Blocks until no function runs, up to limit. True when idle in time.
    bool waitUntilIdle(std::chrono::milliseconds limit) const;

    const QString& folder() const { return folder_; }
    QString stateFile() const;
    QString scannerLockFile() const;

  private:
    bool writeState(bool busy, std::uint64_t generation) const;

    QString folder_;
    int depth_ = 0;
    std::uint64_t generation_ = 0;
    int lockFd_ = -1;
};

// The monitor's hold on the scanner while its sensors have it open. Taking it
// fails while a function holds the scanner or the session is busy, so the
// monitor and the program never open the device at the same time.
class ScannerClaim {
  public:
    explicit ScannerClaim(const ScanActivity& activity) : activity_(activity) {}
    ~ScannerClaim() { release(); }
    ScannerClaim(const ScannerClaim&) = delete;
    ScannerClaim& operator=(const ScannerClaim&) = delete;

    bool tryClaim();
    void release();
    bool held() const { return fd_ >= 0; }

  private:
    const ScanActivity& activity_;
    int fd_ = -1;
};

}  // namespace platform
