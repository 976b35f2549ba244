/*
 * Coordinates the program and the button monitor through two files in the runtime folder: a state
 * file, rewritten atomically, holding busy or idle, a generation count and the writer's pid; and a
 * lock file that whichever side has the scanner open holds with flock. The program calls begin()
 * and end() around each dispatched function, and the monitor reads state() and takes a
 * ScannerClaim before opening the device. begin() publishes busy before taking the lock, and end()
 * drops the lock before publishing idle.
 */
#include "platform/ScanActivity.h"

#include "platform/Folders.h"

#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace platform {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kPollStep = std::chrono::milliseconds(10);

bool processAlive(qint64 pid) {
    if (pid <= 0) return false;
    // Signal 0 only probes the process: success, or EPERM for a process owned by someone else,
    // counts as alive, while ESRCH means it is gone.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int openLock(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}
}  // namespace

ScanActivity::ScanActivity(QString folder) : folder_(std::move(folder)) {}

ScanActivity::~ScanActivity() {
    if (depth_ > 0) {
        // Forcing the depth to 1 makes end() do its outermost work, dropping the lock and writing
        // idle, however many begin() calls were left unmatched.
        depth_ = 1;
        end();
    }
}

ScanActivity* ScanActivity::forSession() {
    // Built on the first call and never deleted; a null result is cached too, so when
    // folders::runtime() gives nothing it is not asked again.
    static ScanActivity* instance = [] {
        auto folder = folders::runtime();
        return folder ? new ScanActivity(*folder) : nullptr;
    }();
    return instance;
}

void ScanActivity::dispatchStarted() {
    if (ScanActivity* activity = forSession()) activity->begin();
}

void ScanActivity::dispatchEnded() {
    if (ScanActivity* activity = forSession()) activity->end();
}

QString ScanActivity::stateFile() const {
    return folder_ + "/scan-activity";
}
QString ScanActivity::scannerLockFile() const {
    return folder_ + "/scanner.lock";
}

bool ScanActivity::writeState(bool busy, std::uint64_t generation) const {
    QSaveFile file(stateFile());
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray text = (busy ? "busy " : "idle ") + QByteArray::number(quint64(generation)) + ' ' +
                      QByteArray::number(qint64(::getpid())) + '\n';
    file.write(text);
    return file.commit();
}

ScanActivity::State ScanActivity::state() const {
    QFile file(stateFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    // For example, "busy 7 1234" splits into three fields; any other shape, or a number that does
    // not parse, reads as the default idle state with generation 0.
    const QList<QByteArray> fields = file.read(64).trimmed().split(' ');
    if (fields.size() != 3) return {};
    bool okGen = false, okPid = false;
    State s;
    s.generation = fields[1].toULongLong(&okGen);
    qint64 pid = fields[2].toLongLong(&okPid);
    if (!okGen || !okPid) return {};
    s.busy = fields[0] == "busy" && processAlive(pid);
    return s;
}

void ScanActivity::begin(std::chrono::milliseconds releaseWait) {
    if (depth_++ > 0) return;
    // Continues the count found in the file, so generation 7 left by an earlier process makes this
    // function 8.
    generation_ = state().generation + 1;
    writeState(true, generation_);
    lockFd_ = openLock(scannerLockFile());
    if (lockFd_ < 0) return;
    // The monitor sees the busy state at its next poll and closes the scanner.
    const auto deadline = Clock::now() + releaseWait;
    // Retries every 10 ms, so the default 3 s wait allows about 300 tries while the monitor's
    // ScannerClaim still holds the lock.
    while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (Clock::now() >= deadline) {
            // Go on anyway: the scan then reports the device as busy.
            ::close(lockFd_);
            lockFd_ = -1;
            return;
        }
        std::this_thread::sleep_for(kPollStep);
    }
}

void ScanActivity::end() {
    if (depth_ == 0 || --depth_ > 0) return;
    // Scanner first, so that whoever sees the idle state can take it at once.
    if (lockFd_ >= 0) {
        ::close(lockFd_);  // drops the lock
        lockFd_ = -1;
    }
    writeState(false, generation_);
}

bool ScanActivity::waitUntilIdle(std::chrono::milliseconds limit) const {
    const auto deadline = Clock::now() + limit;
    while (state().busy) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

bool ScannerClaim::tryClaim() {
    if (fd_ >= 0) return true;
    fd_ = openLock(activity_.scannerLockFile());
    if (fd_ < 0) return false;
    // Lock first, then look at the state: either the program sees our lock
    // and waits for it, or we see its busy state and step back.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || activity_.state().busy) {
        release();
        return false;
    }
    return true;
}

void ScannerClaim::release() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace platform
