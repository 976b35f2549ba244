// The program's side of a scan: starts the worker, feeds the page it writes
// into the shared page file to the frame builder and the spools as it
// arrives, and watches the worker for Cancel, death and silence.

#include "acquisition/FrameBuilder.h"
#include "acquisition/PageMemory.h"
#include "acquisition/RasterOps.h"
#include "acquisition/ScanReports.h"
#include "acquisition/ScanTypes.h"
#include "acquisition/WorkerProcess.h"
#include "acquisition/worker/Protocol.h"
#include "acquisition/worker/Worker.h"
#include "acquisition/writers/RowSpools.h"

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace acquisition {

namespace {

using Clock = std::chrono::steady_clock;
using wire::Msg;
using Status = ScanOutcome::Status;

// How long a worker told to cancel, or done, may take to end by itself.
constexpr auto kGrace = std::chrono::seconds(2);
constexpr int kGraceMs = static_cast<int>(std::chrono::milliseconds(kGrace).count());
// How often Cancel is looked for while the worker is quiet.
constexpr int kCancelPollMs = 20;
// How long a worker started ahead may take to read the request: it waits
// for nothing else, so one that does not is stopped or stuck.
constexpr int kSpareAnswerMs = 1000;
// How long a driver that has delivered the whole page may take to say that
// the page is over.
constexpr auto kEndOfPageLimit = std::chrono::seconds(5);

std::mutex& scanLock() {
    static std::mutex m;
    return m;
}

// The devices that answered to a description, by description and scanner
// configuration, so a press opens its scanner without listing them all.
class KnownDevices {
  public:
    static std::string find(const std::string& title) {
        std::lock_guard<std::mutex> hold(lock());
        const auto it = names().find(key(title));
        return it == names().end() ? std::string() : it->second;
    }
    static void remember(const std::string& title, const std::string& name) {
        std::lock_guard<std::mutex> hold(lock());
        names()[key(title)] = name;
    }

  private:
    static std::string key(const std::string& title) {
        const char* config = std::getenv("SANE_CONFIG_DIR");
        return title + '\n' + (config ? config : "");
    }
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static std::map<std::string, std::string>& names() {
        static std::map<std::string, std::string> n;
        return n;
    }
};

std::vector<std::string> environment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
    return env;
}

// One scan worker started ahead of the next acquisition, so a press does not
// wait for a process to start, its libraries to load and its page file to be
// allocated. Only that much is done ahead: the scanner interface is started
// and the devices are listed when the request comes, as before, so a device
// plugged in meanwhile is found. A spare started with another environment
// (another device configuration, another worker) is not used.
class SpareWorker {
  public:
    static SpareWorker& instance() {
        // Never destroyed: its thread lives as long as the program.
        static auto* spare = new SpareWorker;
        return *spare;
    }

    // The spare if it fits the program's environment now and still runs.
    std::unique_ptr<WorkerProcess> take() {
        std::unique_ptr<WorkerProcess> w;
        {
            // One being started is waited for (a process start is quick), so
            // no worker but this scan's runs while it scans.
            std::unique_lock<std::mutex> hold(lock_);
            settled_.wait(hold, [this] { return !wanted_ && !starting_ && ending_ == 0; });
            if (!spare_) return nullptr;
            w = std::move(spare_);
            if (spareEnv_ == environment() && w->running()) return w;
        }
        return nullptr;  // ended and reaped here
    }

    // Starts the next spare in the background. Started from a thread that
    // lives as long as the program: the worker ends with the thread that
    // started it. A worker given along, whose scan is done, is let end
    // first (it closes the device) without the scan waiting for it; the
    // next scan waits for both.
    void prepare(std::unique_ptr<WorkerProcess> done = nullptr) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (done) {
                retiring_.push_back(std::move(done));
                ++ending_;
            }
            wantedEnv_ = environment();
            wanted_ = true;
            if (!thread_) {
                thread_ = true;
                std::thread([this] { run(); }).detach();
            }
        }
        wake_.notify_one();
    }

  private:
    void run() {
        for (;;) {
            std::vector<std::unique_ptr<WorkerProcess>> retiring;
            std::vector<std::string> env;
            bool start = false;
            {
                std::unique_lock<std::mutex> hold(lock_);
                wake_.wait(hold, [this] { return wanted_ || !retiring_.empty(); });
                retiring.swap(retiring_);
                if (wanted_) {
                    wanted_ = false;
                    env = std::move(wantedEnv_);
                    // A spare already waiting with this environment will do:
                    // a new one would only make the press wait for its start.
                    start = !(spare_ && spareEnv_ == env && spare_->running());
                    starting_ = start;
                }
            }
            if (!retiring.empty()) {
                for (auto& w : retiring) w->finish(kGraceMs);
                std::lock_guard<std::mutex> hold(lock_);
                ending_ -= retiring.size();
            }
            retiring.clear();
            if (start) {
                auto w = std::make_unique<WorkerProcess>();
                resources::UserText why;
                if (!w->start("scan", worker::kPageMapBytes, &why, &env)) w.reset();
                std::unique_ptr<WorkerProcess> old;
                {
                    std::lock_guard<std::mutex> hold(lock_);
                    old = std::move(spare_);
                    spare_ = std::move(w);
                    spareEnv_ = std::move(env);
                    starting_ = false;
                }
                old.reset();
            }
            settled_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    bool thread_ = false;
    bool wanted_ = false;
    bool starting_ = false;
    std::vector<std::string> wantedEnv_;
    std::vector<std::unique_ptr<WorkerProcess>> retiring_;
    std::size_t ending_ = 0;  // given to prepare() and not yet ended
    std::unique_ptr<WorkerProcess> spare_;
    std::vector<std::string> spareEnv_;
};

class Scan {
  public:
    Scan(const ScanRequest& request, ScanMonitor& monitor) : request_(request), monitor_(monitor) {}
    ScanOutcome run();

  private:
    bool startWorker();  // false: the scan has stopped
    void follow();
    void readReports(wire::Inbox& inbox);
    // True when the scan ends here: a cancel done, the worker dead or hung.
    bool timeToStop(std::chrono::seconds stall);
    bool cancelling();
    void awaitWorker(wire::Inbox& inbox);
    ScanOutcome finish();
    void beginFrame(const FrameParameters& frame);
    bool stop(Status status, resources::UserText message) {
        if (reports_) return reports_->stop(status, std::move(message));
        status_ = status;
        message_ = std::move(message);
        return false;
    }
    bool ended() const { return reports_ && reports_->ended(); }
    ScanOutcome outcome();

    const ScanRequest& request_;
    ScanMonitor& monitor_;
    std::unique_ptr<WorkerProcess> worker_;
    std::optional<ScanReports> reports_;
    // The spools begun, by their place in the request's list.
    std::vector<std::pair<std::size_t, std::unique_ptr<RowSpool>>> spools_;
    bool spoolsBegun_ = false;
    bool cancelled_ = false;
    std::uint64_t progress_ = 0;
    Clock::time_point lastProgress_;
    std::optional<Clock::time_point> deadline_;  // of a worker told to cancel
    bool said_ = false;                          // the worker's Done came
    bool exited_ = false;
    // Of a scan that ended before its worker could report.
    Status status_ = Status::Failed;
    resources::UserText message_;
};

void Scan::beginFrame(const FrameParameters& frame) {
    FrameBuilder& builder = *reports_->builder();
    // Only a single-pass page of known height whose depth is final.
    if (spoolsBegun_ || !frame.lastFrame || frame.lines <= 0 ||
        (request_.mode == PixelMode::BlackWhite && builder.bitsPerPixel() != 1))
        return;
    spoolsBegun_ = true;
    const int dots = static_cast<int>(std::lround(reports_->dpi()));
    const SpoolPage page{builder.width(), frame.lines, builder.bitsPerPixel(), dots, dots};
    std::size_t asked = 0;
    for (std::size_t i = 0; i < request_.spools.size(); ++i) {
        const Spool& spool = request_.spools[i];
        if (spool.path.empty()) continue;
        ++asked;
        if (auto writer = beginSpool(spool, page)) spools_.emplace_back(i, std::move(writer));
    }
    if (spools_.empty()) return;
    builder.setRowObserver([this](int y, const std::uint8_t* row) {
        for (auto& spool : spools_) spool.second->putRow(y, row);
    });
    // The page is kept only when asked to or when a file asked for could
    // not be begun (it is then written from the page after the scan).
    if (!request_.holdPage && spools_.size() == asked) builder.dropPage();
}

ScanOutcome Scan::run() {
    if (!startWorker()) return outcome();
    reports_.emplace(worker_->pageMap(), worker::kPageMapBytes, monitor_);
    reports_->onFrame([this](const FrameParameters& f) { beginFrame(f); });
    follow();
    return finish();
}

// The spare worker takes the request, or a new one does.
bool Scan::startWorker() {
    ScanRequest request = request_;
    if (!request.sourceName.empty()) request.knownDevice = KnownDevices::find(request.sourceName);
    const std::string encoded = worker::encodeRequest(request);
    worker_ = SpareWorker::instance().take();
    if (worker_) {
        wire::send(worker_->control(), Msg::ScanRequest, encoded);
        // A spare that does not take the request is ended; a new worker
        // takes the press instead.
        if (!worker_->readsControl(kSpareAnswerMs)) worker_.reset();
    }
    if (!worker_) {
        resources::UserText why;
        worker_ = std::make_unique<WorkerProcess>();
        if (!worker_->start("scan", worker::kPageMapBytes, &why)) return stop(Status::Failed, why);
        wire::send(worker_->control(), Msg::ScanRequest, encoded);
    }
    if (!worker_->pageMap())
        return stop(Status::Failed,
                    HOTKEY_TRANSLATE_NOOP("UserText", "The page cannot be shared."));
    return true;
}

// Takes the worker's reports until the scan has ended, been cancelled, or
// the worker has died or hung.
void Scan::follow() {
    wire::Inbox inbox(worker_->reports());
    const auto stall = std::chrono::seconds(std::max(1, request_.stallSeconds));
    // Only progress counts against the stall limit: a worker that talks
    // without bringing rows has hung as much as a silent one.
    lastProgress_ = Clock::now();
    progress_ = reports_->progress();
    for (;;) {
        readReports(inbox);
        if (ended() || timeToStop(stall)) return;
        awaitWorker(inbox);
    }
}

void Scan::readReports(wire::Inbox& inbox) {
    Msg type{};
    std::string payload;
    while (!ended() && inbox.next(&type, &payload)) {
        if (type == Msg::Done) said_ = true;
        // Reports after Cancel no longer count.
        if (cancelled_) continue;
        reports_->handle(type, payload);
        if (type == Msg::Data && monitor_.cancelRequested()) cancelled_ = true;
    }
    if (!ended() && !cancelled_ && inbox.oversized()) reports_->broken("a report too long");
}

bool Scan::timeToStop(std::chrono::seconds stall) {
    if (reports_->progress() != progress_) {
        progress_ = reports_->progress();
        lastProgress_ = Clock::now();
    }
    if (!cancelled_ && monitor_.cancelRequested()) cancelled_ = true;
    if (cancelled_) return cancelling();
    if (exited_) {
        stop(Status::DeviceError, unexpectedEnd(worker_->finish(0)));
        return true;
    }
    if (reports_->pageIsIn() && Clock::now() - lastProgress_ >= kEndOfPageLimit) {
        // The driver wedged after the page's last row: the page is whole,
        // so it is kept, and the worker goes.
        worker_->kill();
        reports_->endPageHere();
        return true;
    }
    if (Clock::now() - lastProgress_ >= stall) {
        worker_->kill();
        stop(Status::DeviceError,
             {HOTKEY_TRANSLATE_NOOP(
                  "UserText",
                  "The scanner stopped responding: nothing came from it for %1 seconds."),
              {std::to_string(stall.count())}});
        return true;
    }
    return false;
}

// True once a worker told to cancel has stopped or had its grace.
bool Scan::cancelling() {
    if (!deadline_) {
        // The device stops now, not at the end of the page.
        wire::send(worker_->control(), Msg::Cancel);
        deadline_ = Clock::now() + kGrace;
    }
    return said_ || exited_ || Clock::now() >= *deadline_;
}

void Scan::awaitWorker(wire::Inbox& inbox) {
    switch (worker_->wait(kCancelPollMs)) {
        case WorkerProcess::Event::Reports:
            if (inbox.fill() == wire::Inbox::Fill::Closed) exited_ = true;
            break;
        case WorkerProcess::Event::Exited:
            // What it said before it ended still counts.
            while (inbox.fill() == wire::Inbox::Fill::Data) {
            }
            exited_ = true;
            break;
        case WorkerProcess::Event::Timeout:
            break;
    }
}

// Hands a worker whose scan succeeded on to end by itself; tells any other
// to stop and gives it its grace.
ScanOutcome Scan::finish() {
    if (reports_->refusal())
        std::fprintf(stderr, "hotkey: the scan worker's report was refused: %s\n",
                     reports_->refusal());
    const bool ok = reports_->status() == Status::Ok;
    // Only a device found by its description: another one, the first of
    // the list, may not be the one asked for next time.
    if (ok && !request_.sourceName.empty() && reports_->deviceTitle() == request_.sourceName)
        KnownDevices::remember(reports_->deviceTitle(), reports_->deviceName());
    if (!cancelled_ && ok) {
        // The page is all here: the worker closes the device while the page
        // is written, and the next scan waits for it to have ended.
        SpareWorker::instance().prepare(std::move(worker_));
        return outcome();
    }
    // A worker still at work is told to stop; one that stops gets the grace
    // to close the device.
    if (!said_ && !exited_ && !cancelled_) wire::send(worker_->control(), Msg::Cancel);
    auto grace = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline_ ? *deadline_ - Clock::now() : std::chrono::milliseconds(kGrace));
    worker_->finish(static_cast<int>(std::max<std::int64_t>(0, grace.count())));
    // After a failure the next press starts its worker afresh: that one
    // should not meet a device or driver the failed one left in a bad way.
    return outcome();
}

ScanOutcome Scan::outcome() {
    ScanOutcome out;
    out.spooled.assign(request_.spools.size(), false);
    if (!reports_) {
        out.status = status_;
        out.problem = message_;
        return out;
    }
    out.deviceTitle = reports_->deviceTitle();
    out.deviceName = reports_->deviceName();
    out.status = cancelled_ ? Status::Cancelled : reports_->status();
    if (out.status != Status::Cancelled) out.problem = reports_->message();
    FrameBuilder* builder = reports_->builder();
    if (out.status != Status::Ok) return out;
    const int dots = static_cast<int>(std::lround(reports_->dpi()));
    out.pageHeld = !builder->pageDropped();
    out.image = builder->take(dots, dots);
    for (auto& [index, spool] : spools_) out.spooled[index] = spool->commit();
    spools_.clear();
    if (out.pageHeld && request_.mode == PixelMode::BlackWhite && out.image.bitsPerPixel != 1)
        out.image = convertDepth(out.image, 1);
    return out;
}

}  // namespace

void prepareScanWorker() {
    SpareWorker::instance().prepare();
}

ScanOutcome scanPage(const ScanRequest& request, ScanMonitor& monitor) {
    std::lock_guard<std::mutex> serial(scanLock());
    // What the writers held goes back to the system with them.
    struct GiveBack {
        ~GiveBack() { pagememory::giveBack(); }
    } giveBack;
    try {
        return Scan(request, monitor).run();
    } catch (const std::bad_alloc&) {
        ScanOutcome out;
        out.problem = HOTKEY_TRANSLATE_NOOP("UserText", "Out of memory");
        return out;
    }
}

}  // namespace acquisition
