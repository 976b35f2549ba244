// Faults around a press, through the real HotKey_Q9X3 scanning from the
// simulated scanner: a hangup from a closed terminal, an output folder that
// cannot be used, a worker started ahead that does not answer.
#include "PelorixDevice.h"
#include "ProgramFixture.h"
#include "Sandbox.h"
#include "StoredSettings.h"
#include "Workers.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

using apptest::kScanEvent;

QStringList hidden(const QString& folder) {
    return QDir(folder).entryList(
        {".*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QStringList visible(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

bool alive(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

class PressFaults : public apptest::ProgramFixture {
  protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        if (IsSkipped()) return;
        QFile::remove(platform::folders::settingsFile());
        QDir(pelorix()).removeRecursively();
        device_ = std::make_unique<testsupport::PelorixDevice>();
        // Scan runs the File function.
        testsupport::storeDword("Setting", "File", 0);
    }

    static QString pelorix() { return platform::folders::documents() + "/Pelorix/"; }

    // The program, in a process group of its own as a terminal's job is.
    QProcess* start(const char* event = nullptr) {
        return ProgramFixture::start(event, {}, {}, true);
    }

    std::unique_ptr<testsupport::PelorixDevice> device_;
};

}  // namespace

// The terminal the panel was started from closes during a scan: the whole
// job gets SIGHUP, and the panel closes as on SIGTERM, with status 0,
// leaving neither a file nor its stage folder, whatever the file type.
TEST_F(PressFaults, AHangupDuringAScanClosesThePanelAndLeavesNothing) {
    struct Type {
        int index;
        const char* ext;
    };
    const Type types[] = {{2, "Jpg"}, {0, "Bmp"}, {1, "Tif"}, {6, "Png"}, {9, "Pdf"}};
    device_->setPace(20);  // rows a second: the page takes minutes
    for (const Type& t : types) {
        SCOPED_TRACE(t.ext);
        testsupport::storeDword("File", "Filetype", static_cast<std::uint32_t>(t.index));
        QFile::remove(trace_);
        const int starts = device_->count("start");
        QProcess* panel = start(kScanEvent);
        const auto pid = static_cast<pid_t>(panel->processId());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !hidden(pelorix()).isEmpty(); }, 60000));
        // Once the page arrives.
        ASSERT_TRUE(testsupport::waitUntil([&] { return device_->count("start") > starts; }));
        const std::vector<pid_t> workers = testsupport::scanWorkers(pid);
        ASSERT_FALSE(workers.empty());
        ::kill(-pid, SIGHUP);
        ASSERT_TRUE(ended(panel));
        EXPECT_EQ(panel->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(panel->exitCode(), 0);
        EXPECT_TRUE(trace().contains(QStringLiteral("signal %1: closing").arg(SIGHUP)));
        EXPECT_EQ(hidden(pelorix()), QStringList());
        EXPECT_EQ(visible(pelorix()), QStringList());
        for (pid_t worker : workers)
            EXPECT_TRUE(testsupport::waitUntil([&] { return !alive(worker); })) << worker;
    }
}

// Started with hangups ignored (nohup), the panel keeps running after one.
TEST_F(PressFaults, AHangupIgnoredFromTheStartIsIgnored) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOTKEY_TRACE_FILE", trace_);
    QProcess* panel = nullptr;
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setChildProcessModifier([] {
            ::setpgid(0, 0);
            ::signal(SIGHUP, SIG_IGN);
        });
        p->start("/bin/sh", {"-c", QStringLiteral("exec %1").arg(HOTKEY_EXECUTABLE)});
        ASSERT_TRUE(p->waitForStarted());
        processes_.push_back(std::move(p));
        panel = processes_.back().get();
    }
    ASSERT_TRUE(traceShows("listening"));
    const auto pid = static_cast<pid_t>(panel->processId());
    ::kill(pid, SIGHUP);
    // A SIGTERM after it is taken up in order: the hangup was not.
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(ended(panel));
    EXPECT_EQ(panel->exitCode(), 0);
    EXPECT_FALSE(trace().contains(QStringLiteral("signal %1: closing").arg(SIGHUP)));
    EXPECT_TRUE(trace().contains(QStringLiteral("signal %1: closing").arg(SIGTERM)));
}

// An output folder that cannot be used: the page's own words, then a line
// naming the folder and the cause. A missing folder is offered to be
// created (the trace answers Yes), and the scan then writes its file.
TEST_F(PressFaults, AnUnusableOutputFolderIsNamedWithItsCause) {
    const QString base = QString::fromStdString(testsupport::sandbox()) + "/unusable/";
    QDir(base).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(base + "read-only"));
    const bool root = ::geteuid() == 0;
    struct Unmount {
        QByteArray path;
        bool mounted = false;
        ~Unmount() {
            if (mounted) ::umount2(path.constData(), MNT_DETACH);
        }
    } unmount{QFile::encodeName(base + "read-only")};
    if (root)
        unmount.mounted = ::mount("tmpfs", unmount.path.constData(), "tmpfs", MS_RDONLY,
                                  "size=1m,mode=0755") == 0;
    else
        QFile::setPermissions(base + "read-only", QFile::ReadOwner | QFile::ExeOwner);
    {
        QFile file(base + "a-file");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString folder;
        QString cause;  // the system's words in the program's language; none: it scans
    };
    const Case cases[] = {
        {base + "read-only", root ? QStringLiteral("磁盘是只读的") : QStringLiteral("权限不足")},
        {base + "a-file/inside", QStringLiteral("其路径中有一部分是文件，不是文件夹")},
        {base + "missing/deeper", {}},
    };
    if (root && !unmount.mounted) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    testsupport::storeDword("File", "Filetype", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        testsupport::storeString("File", "Filepath", c.folder);
        QFile::remove(trace_);
        QProcess* panel = start(kScanEvent);
        ASSERT_TRUE(traceShows("dispatch 1 ended"));
        const QString t = trace();
        if (c.cause.isEmpty()) {
            EXPECT_TRUE(t.contains(c.folder + " does not exist. Create it?") ||
                        t.contains(c.folder + " 不存在"))
                << qPrintable(t);
            EXPECT_TRUE(QFile::exists(c.folder + "/File0001.Jpg")) << qPrintable(t);
        } else {
            EXPECT_TRUE(t.contains("无法打开文件或无权访问文件,请检查!\n")) << qPrintable(t);
            EXPECT_TRUE(t.contains(c.folder)) << qPrintable(t);
            EXPECT_TRUE(t.contains(c.cause)) << qPrintable(t);
            EXPECT_EQ(visible(c.folder), QStringList());
        }
        ::kill(static_cast<pid_t>(panel->processId()), SIGTERM);
        ASSERT_TRUE(ended(panel));
    }
}

// The worker started ahead of a press is stopped (SIGSTOP, as a worker
// wedged in a driver's start-up): the press ends it and scans with a new
// one, well within the stall limit, without a word.
TEST_F(PressFaults, AStoppedSpareWorkerIsReplacedForThePress) {
    testsupport::storeDword("Setting", "ScanStallSeconds", 600);
    testsupport::storeDword("File", "Filetype", 2);
    // The first press scans; the spare for the next one is started after it.
    QProcess* panel = start(kScanEvent);
    ASSERT_TRUE(traceShows("dispatch 1 ended"));
    ASSERT_TRUE(QFile::exists(pelorix() + "File0001.Jpg"));
    const auto pid = static_cast<pid_t>(panel->processId());
    // The spare is the worker that has loaded no scanner driver yet (the
    // first scan's worker may still be closing the device).
    const auto loadedDriver = [](pid_t worker) {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(worker));
        return !maps.open(QIODevice::ReadOnly) || maps.readAll().contains("sane-pelorix");
    };
    pid_t spare = 0;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const std::vector<pid_t> workers = testsupport::scanWorkers(pid);
        spare = workers.size() == 1 && !loadedDriver(workers.front()) ? workers.front() : 0;
        return spare != 0;
    }));
    ASSERT_EQ(::kill(spare, SIGSTOP), 0);

    QProcess* press = start(kScanEvent);
    ASSERT_TRUE(ended(press));
    // Far less than the stall limit of 600 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return trace().count("dispatch 1 ended") == 2; }, 120000))
        << qPrintable(trace());
    EXPECT_TRUE(QFile::exists(pelorix() + "File0002.Jpg")) << qPrintable(trace());
    EXPECT_FALSE(trace().contains("message ")) << qPrintable(trace());
    EXPECT_TRUE(testsupport::waitUntil([&] { return !alive(spare); }));
}
