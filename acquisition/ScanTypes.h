#pragma once

// What a page scan is asked for and what it gives back.

#include "acquisition/writers/RowSpools.h"
#include "imaging/Raster.h"
#include "resources/UserText.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace acquisition {

// The control's pixel modes, by their stored numbers.
enum class PixelMode : int { None = -1, BlackWhite = 0, Grey = 1, Colour = 2 };

// Progress and cancellation of one scan. Called on the reading thread; an
// implementation hands progress to its window by its own means.
class ScanMonitor {
  public:
    virtual ~ScanMonitor() = default;
    // Bytes of the page so far and in all; total is 0 while unknown.
    virtual void progress(std::uint64_t received, std::uint64_t total) {
        (void)received;
        (void)total;
    }
    virtual bool cancelRequested() const { return false; }
};

struct ScanRequest {
    std::string sourceName;  // the device whose "vendor model" reads so
    // The scanner interface's name of the device that answered to
    // sourceName before: opened first, without listing every device (which
    // loads every backend and may search the network); listed should it
    // fail to open.
    std::string knownDevice;
    int resolution = 0;  // dpi; 0 leaves the device's own
    PixelMode mode = PixelMode::None;
    double widthMm = 0;  // 0 leaves the device's own area
    double heightMm = 0;
    // Files a single-pass page of known height is also written to while it
    // arrives; see ScanOutcome::spooled.
    std::vector<Spool> spools;
    // False: when every file in spools can be written while the page
    // arrives, the page itself is not kept (ScanOutcome::pageHeld).
    bool holdPage = true;
    // Device-specific options, set last, by name (value as text).
    std::vector<std::pair<std::string, std::string>> deviceOptions;
    // A scan that brings nothing new for this long has hung and is stopped;
    // long enough for a lamp to warm up.
    int stallSeconds = kDefaultStallSeconds;
    static constexpr int kDefaultStallSeconds = 120;
};

struct ScanOutcome {
    enum class Status { Ok, Cancelled, NoDevice, DeviceError, Failed };
    Status status = Status::Failed;
    resources::UserText problem;  // for the user; empty on success and on cancel
    std::string deviceTitle;      // "vendor model" of the device that spoke
    std::string deviceName;       // the scanner interface's name for it
    // The page; without pixels when it was not held (its size, depth and
    // resolution only).
    imaging::Raster image;
    bool pageHeld = true;
    // For each of the request's spools: it holds the whole page.
    std::vector<bool> spooled;
    bool ok() const { return status == Status::Ok; }
    std::string message() const { return problem.english(); }
};

// Scans one page in a worker process of its own; blocking, meant for a
// thread off the user interface. Scans are serialised process-wide. The
// worker's death or silence is a device error; Cancel reaches the device at
// once and the worker is ended should it not stop within a short grace.
ScanOutcome scanPage(const ScanRequest& request, ScanMonitor& monitor);

// Starts the worker for the next scan ahead of it, in the background; a
// scan that succeeds does the same for the one after it.
void prepareScanWorker();

}  // namespace acquisition
