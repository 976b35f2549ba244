// The panel's peak memory over a document of many pages: the real program
// (offscreen) with "Document" on for File (Pdf, colour, 300 dpi), one
// `--run file` a page from the simulated Pelorix Q9X3 serving its realistic
// page, then `--finish`. The peak resident size of the panel's process
// (VmHWM, reset through /proc/<pid>/clear_refs before the document's first
// page) for a document of 1 page and one of N pages; a page's memory should
// not stay, so the two differ by little.
//
//   document_memory_bench [pages] [dpi]      (defaults: 50 pages, 300 dpi)

#include "../BenchSupport.h"
#include "ProgramHome.h"
#include "platform/CRegSettings.h"
#include "platform/Prompt.h"
#include "platform/ScanActivity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kResolutions[] = {50, 100, 150, 200, 300, 400, 600};  // Imagequality

class Bench {
  public:
    Bench(QString root, pid_t panel, const QString& runtime)
        : r_(std::move(root)),
          panel_(panel),
          activity_(std::make_unique<platform::ScanActivity>(runtime + "/HotKey_Q9X3")) {}

    QString pelorix() const { return r_ + "/home/Documents/Pelorix"; }

    // A document of pages pages; the panel's peak resident size over it in
    // kB, -1 on failure.
    long document(int pages, int dpi, double* seconds) {
        QDir(pelorix()).removeRecursively();
        {
            platform::LogPromptService quiet;
            CRegSettings reg(quiet);
            reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "File");
            reg.WriteDword("Filetype", 9);
            reg.WriteDword("Scanmode", 0);
            reg.WriteDword("Papersize", 0);
            reg.WriteDword("Imagequality", static_cast<int>(std::find(std::begin(kResolutions),
                                                                      std::end(kResolutions), dpi) -
                                                            std::begin(kResolutions)));
            reg.WriteDword("OpenFolder", 0);
            reg.WriteDword("Document", 1);
        }
        bench::resetPeak(panel_);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < pages; ++i)
            if (!run({QStringLiteral("--run"), QStringLiteral("file")}, true)) return -1;
        if (!run({QStringLiteral("--finish")}, false)) return -1;
        const QString out = pelorix() + "/File0001.Pdf";
        while (!QFileInfo::exists(out)) {
            if (t.elapsed() > 1800000) return -1;
            QThread::msleep(20);
        }
        *seconds = t.elapsed() / 1000.0;
        return bench::statusKb(panel_, "VmHWM");
    }

  private:
    // A later instance with args; with dispatched, waits until the function
    // it ran has ended.
    bool run(const QStringList& args, bool dispatched) {
        const platform::ScanActivity::State started = activity_->state();
        QProcess later;
        later.setStandardInputFile(QProcess::nullDevice());
        later.start(QStringLiteral(HOTKEY_PROGRAM), args);
        if (!later.waitForFinished(60000) || later.exitCode() != 0) return false;
        if (!dispatched) return true;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 600000) {
            const platform::ScanActivity::State now = activity_->state();
            if (now.generation > started.generation && !now.busy) return true;
            QThread::msleep(5);
        }
        return false;
    }

    QString r_;
    pid_t panel_;
    std::unique_ptr<platform::ScanActivity> activity_;
};

}  // namespace

int main(int argc, char** argv) {
    bench::ProgramHome home;
    if (!home.setUp(PELORIX_BACKEND_DIR)) return 1;
    const QString r = home.root();
    for (const char* name : {"HOTKEY_TRACE_FILE", "DBUS_SESSION_BUS_ADDRESS"}) qunsetenv(name);

    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int pages = !args.isEmpty() ? std::max(2, args[0].toInt()) : 50;
    const int dpi = args.size() > 1 ? args[1].toInt() : 300;

    const QString page = r + "/page-300.ppm";
    if (QProcess::execute(QStringLiteral(PELORIX_PAGE_TOOL),
                          {QStringLiteral("--dpi"), QStringLiteral("300"), page}) != 0)
        return 1;
    {
        QFile dll(r + "/sane/dll.conf"), conf(r + "/sane/pelorix.conf");
        if (!dll.open(QIODevice::WriteOnly) || !conf.open(QIODevice::WriteOnly)) return 1;
        dll.write("pelorix\n");
        conf.write(QStringLiteral("page %1\npace 0\ncounter %2/sheets\n").arg(page, r).toUtf8());
    }

    QProcess panel;
    panel.setStandardErrorFile(r + "/panel.log");
    panel.start(QStringLiteral(HOTKEY_PROGRAM), {});
    QElapsedTimer wait;
    wait.start();
    while (!QFileInfo::exists(home.runtime() + "/HotKey_Q9X3/instance.socket")) {
        if (wait.elapsed() > 60000 || panel.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "the panel did not start\n");
            return 1;
        }
        QThread::msleep(10);
    }
    QThread::msleep(1000);
    const pid_t pid = static_cast<pid_t>(panel.processId());
    const long idleKb = bench::statusKb(pid, "VmRSS");
    Bench bench(r, pid, home.runtime());

    QByteArray load = "?";
    if (QFile f(QStringLiteral("/proc/loadavg")); f.open(QIODevice::ReadOnly))
        load = f.readAll().split(' ').mid(0, 3).join(' ');
    std::printf(
        "A4 colour Pdf at %d dpi from the simulated Pelorix Q9X3; %d threads; load "
        "average at start %s",
        dpi, QThread::idealThreadCount(), load.constData());
    std::printf("\n%-10s %12s %12s\n", "pages", "peak MB", "seconds");
    double oneSeconds = 0, manySeconds = 0;
    const long oneKb = bench.document(1, dpi, &oneSeconds);
    std::printf("%-10d %12.1f %12.1f\n", 1, oneKb / 1024.0, oneSeconds);
    std::fflush(stdout);
    const long manyKb = bench.document(pages, dpi, &manySeconds);
    std::printf("%-10d %12.1f %12.1f\n", pages, manyKb / 1024.0, manySeconds);
    std::printf("difference %10.1f MB (target: within 10 MB); panel idle before: %.1f MB\n",
                (manyKb - oneKb) / 1024.0, idleKb / 1024.0);
    panel.terminate();
    panel.waitForFinished(10000);
    return oneKb > 0 && manyKb > 0 ? 0 : 1;
}
