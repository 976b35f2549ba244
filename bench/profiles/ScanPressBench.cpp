// A Scan button press to the finished output file of the File profile,
// through the real hand-over: the panel runs as a process of its own and
// each press starts a second one, as the button monitor does (the program
// itself, with the button's launch information in its environment). The scanner is the simulated
// Pelorix Q9X3 serving its realistic page (a real document's text, a real photograph, paper tint,
// noise). Beside each press, in the same run: scanimage writing the same
// scan in the same format, and for reference scanimage's raw page piped into
// cjpeg or gm convert, and its JPEG into img2pdf. Output size beside each
// time, and PSNR for the JPEGs against the raw scan; "to scan" is the press
// to the device opened for the scan (the hand-over and the profile's start).
//
//   scan_press_bench [runs] [sizes] [types] [--paced]
//
// runs: default 5, medians reported; sizes: a comma-separated list of 150,
// 300, 600 (dpi, A4 colour; the File profile offers no more), default all;
// types: a comma-separated list of Jpg, Tif, Pdf, Png, Bmp, default all. --paced: the device at a
// real scanner's pace (350 rows a second), and the time from its last row
// to the file in place, for every type the program writes while the page
// arrives.

#include "app/LaunchButtons.h"
#include "bench/BenchSupport.h"
#include "platform/CRegSettings.h"
#include "platform/ScanActivity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

const char* const kDevice = "pelorix:libusb:001:002";
constexpr int kResolutions[] = {50, 100, 150, 200, 300, 400, 600};  // Imagequality

struct Format {
    int fileType;           // index in the File profile's list
    const char* ext;        // extension of our output name
    const char* scanimage;  // --format of scanimage, or null
    const char* reference;  // after "scanimage ... |"; %1 the output
    const char* referenceName;
};
const Format kFormats[] = {
    {2, "Jpg", "jpeg", "--format=pnm | cjpeg -quality 75 -outfile '%1'", "cjpeg"},
    {1, "Tif", "tiff", "--format=pnm | gm convert - '%1'", "gm convert"},
    {9, "Pdf", "pdf", "--format=jpeg | img2pdf -o '%1'", "img2pdf"},
    {6, "Png", "png", "--format=pnm | gm convert - '%1'", "gm convert"},
    {0, "Bmp", nullptr, nullptr, ""},
};

using bench::median;

QString readFrom(const QString& path, qint64 from) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    f.seek(from);
    return QString::fromUtf8(f.readAll());
}

// PSNR of a JPEG against the raw scan, over all samples.
std::optional<double> psnr(const QImage& page, const QString& jpeg) {
    QImage decoded(jpeg);
    if (page.isNull() || decoded.isNull() || decoded.size() != page.size()) return std::nullopt;
    decoded = decoded.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int y = 0; y < page.height(); ++y) {
        const std::uint8_t* a = page.constScanLine(y);
        const std::uint8_t* b = decoded.constScanLine(y);
        std::uint64_t row = 0;
        for (int i = 0; i < 3 * page.width(); ++i) {
            const int d = a[i] - b[i];
            row += static_cast<std::uint64_t>(d * d);
        }
        sum += static_cast<double>(row);
    }
    const double mse = sum / (3.0 * page.width() * page.height());
    return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0;
}

// Runs a shell command line, timed; -1 when it fails or leaves no output.
// peakKb: the largest resident size of its processes.
double timeShell(const QString& command, const QString& out, long* peakKb = nullptr) {
    QFile::remove(out);
    ::sync();
    const QByteArray line = command.toLocal8Bit();
    QElapsedTimer t;
    t.start();
    const char* const argv[] = {"/bin/sh", "-c", line.constData(), nullptr};
    const pid_t pid = bench::spawn(argv);
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || !QFileInfo::exists(out)) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(command));
        return -1;
    }
    if (peakKb) *peakKb = std::max(*peakKb, usage.ru_maxrss);
    return t.elapsed() / 1000.0;
}

struct Column {
    std::vector<double> times;
    long peakKb = 0;  // the largest of the runs
    qint64 size = 0;
    std::optional<double> psnr;
};

QString mb(qint64 bytes) {
    return QString::number(bytes / 1e6, 'f', 2);
}

class Bench {
  public:
    explicit Bench(const QString& root) : r_(root) {}
    // The panel's process, whose memory is measured, and its runtime folder,
    // where it says when a function runs.
    void setPanel(pid_t pid, const QString& runtime) {
        panel_ = pid;
        activity_ = std::make_unique<platform::ScanActivity>(runtime + "/HotKey_Q9X3");
    }

    bool writeDevice(const QString& page, int pace) {
        QFile conf(r_ + "/sane/pelorix.conf");
        if (!conf.open(QIODevice::WriteOnly)) return false;
        conf.write(
            QStringLiteral("page %1\npace %2\nlog %3\n").arg(page).arg(pace).arg(log()).toUtf8());
        return true;
    }
    QString log() const { return r_ + "/pelorix.log"; }
    QString output(const Format& f) const {
        return r_ + "/home/Documents/Pelorix/File0001." + f.ext;
    }

    // Presses Scan; the time to the finished output, when the device was
    // opened for the scan and when it served its last row (ms after the
    // press; -1 when unknown), and the panel's peak resident size during
    // the press.
    std::optional<double> press(const Format& f, int dpi, double* opened, double* lastRow,
                                long* peakKb = nullptr) {
        const QString out = output(f);
        for (int attempt = 0; attempt < 5; ++attempt) {
            QDir(r_ + "/home/Documents/Pelorix").removeRecursively();
            {
                CRegSettings reg;
                reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "File");
                reg.WriteDword("Filetype", f.fileType);
                reg.WriteDword("Scanmode", 0);
                reg.WriteDword("Papersize", 0);
                reg.WriteDword("Imagequality",
                               static_cast<int>(std::find(std::begin(kResolutions),
                                                          std::end(kResolutions), dpi) -
                                                std::begin(kResolutions)));
                reg.WriteDword("LevelNum", 75);
                reg.WriteDword("OpenFolder", 0);
            }
            const qint64 logged = QFileInfo(log()).size();
            ::sync();
            bench::resetPeak(panel_);
            const platform::ScanActivity::State started = activity_->state();
            QElapsedTimer t;
            t.start();
            QProcess button;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOTKEY_LAUNCH_DEVICE"),
                       QString::fromLatin1(launch::kSupportedDevice));
            env.insert(QStringLiteral("HOTKEY_LAUNCH_EVENT"),
                       QString::fromLatin1(launch::kButtonEvents[0]));
            button.setProcessEnvironment(env);
            button.setStandardInputFile(QProcess::nullDevice());
            button.start(QStringLiteral(HOTKEY_PROGRAM), {});
            double ended = -1, open = -1;
            bool done = false, dropped = false;
            while (t.elapsed() < 1200000) {
                const QString events = readFrom(log(), logged);
                if (open < 0 && events.contains(QStringLiteral(" open")))
                    open = t.nsecsElapsed() / 1e6;
                if (ended < 0 && events.contains(QStringLiteral(" end")))
                    ended = t.nsecsElapsed() / 1e6;
                if (QFileInfo::exists(out)) {
                    done = true;
                    break;
                }
                // A press while the last function was still closing is dropped.
                if (open < 0 && t.elapsed() > 10000) {
                    dropped = true;
                    break;
                }
                QThread::usleep(200);
            }
            const double ms = t.nsecsElapsed() / 1e6;
            button.waitForFinished(60000);
            // The function ends (its output published, the device closed)
            // before the next press.
            QElapsedTimer closing;
            closing.start();
            while (closing.elapsed() < 60000) {
                const platform::ScanActivity::State now = activity_->state();
                if (now.generation > started.generation && !now.busy &&
                    readFrom(log(), logged).contains(QStringLiteral(" close")))
                    break;
                QThread::msleep(5);
            }
            QThread::msleep(200);
            if (dropped) continue;
            if (!done) return std::nullopt;
            if (peakKb) *peakKb = bench::statusKb(panel_, "VmHWM");
            if (lastRow) *lastRow = ended;
            if (opened) *opened = open;
            return ms / 1000.0;
        }
        return std::nullopt;
    }

  private:
    QString r_;
    pid_t panel_ = -1;
    std::unique_ptr<platform::ScanActivity> activity_;
};

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir root;
    // The runtime folder (private temporary files, the hand-over socket)
    // lives in memory on a desktop (/run/user/<uid>); /dev/shm stands in.
    QTemporaryDir runtime(QDir("/dev/shm").exists() ? "/dev/shm/hotkey-bench-XXXXXX" : "");
    if (!root.isValid() || !runtime.isValid()) return 1;
    const QString r = root.path();
    for (const char* sub : {"home/.config", "home/.local/share", "home/Documents", "sane"})
        QDir().mkpath(r + "/" + sub);
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", (r + "/home").toUtf8());
    qputenv("XDG_CONFIG_HOME", (r + "/home/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (r + "/home/.local/share").toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("SANE_CONFIG_DIR", (r + "/sane").toUtf8());
    qputenv("LD_LIBRARY_PATH", PELORIX_BACKEND_DIR);
    qunsetenv("SANE_DEFAULT_DEVICE");
    qunsetenv("HOTKEY_LAUNCH_DEVICE");
    qunsetenv("HOTKEY_LAUNCH_EVENT");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    {
        QFile dll(r + "/sane/dll.conf");
        if (!dll.open(QIODevice::WriteOnly)) return 1;
        dll.write("pelorix\n");
    }

    QGuiApplication app(argc, argv);
    QImageReader::setAllocationLimit(0);  // the raw scan of an A4 page at 1200 dpi is 418 MB
    QStringList args = app.arguments().mid(1);
    const bool paced = args.removeAll(QStringLiteral("--paced")) > 0;
    const int runs = !args.isEmpty() ? std::max(1, args[0].toInt()) : 5;
    QStringList sizes = args.size() > 1 ? args[1].split(u',') : QStringList();
    if (sizes.isEmpty())
        sizes = paced ? QStringList{QStringLiteral("600")}
                      : QStringList{QStringLiteral("150"), QStringLiteral("300"),
                                    QStringLiteral("600")};
    const QStringList types = args.size() > 2 ? args[2].split(u',') : QStringList();
    for (const char* tool : {"scanimage", "cjpeg", "img2pdf", "gm"})
        if (QProcess::execute(
                QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("command -v %1 >/dev/null").arg(QLatin1String(tool))}) != 0)
            std::fprintf(stderr, "%s is missing (scripts/deps.sh --bench)\n", tool);

    Bench bench(r);
    const QString page = r + "/page-600.ppm";
    if (QProcess::execute(QStringLiteral(PELORIX_PAGE_TOOL),
                          {QStringLiteral("--dpi"), QStringLiteral("600"), page}) != 0 ||
        !bench.writeDevice(page, paced ? 350 : 0))
        return 1;

    // The panel, started by hand; it listens once it is up.
    QProcess panel;
    panel.setStandardErrorFile(r + "/panel.log");
    panel.start(QStringLiteral(HOTKEY_PROGRAM), {});
    QElapsedTimer wait;
    wait.start();
    while (!QFileInfo::exists(runtime.path() + "/HotKey_Q9X3/instance.socket")) {
        if (wait.elapsed() > 60000 || panel.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "the panel did not start\n");
            return 1;
        }
        QThread::msleep(10);
    }
    bench.setPanel(static_cast<pid_t>(panel.processId()), runtime.path());
    // Settled after its start: the size a scan should return to.
    QThread::msleep(1000);
    const long idleBeforeKb = bench::statusKb(panel.processId(), "VmRSS");

    std::printf(
        "%s; A4 colour from the simulated Pelorix Q9X3%s; median of %d; %d threads; "
        "load average at start %s\n",
        paced ? "Last row -> file in place" : "Press -> file through the hand-over",
        paced ? " at 350 rows/s" : " at memory speed", runs, QThread::idealThreadCount(),
        qPrintable(readFrom(QStringLiteral("/proc/loadavg"), 0).section(u' ', 0, 2)));
    if (paced)
        std::printf("%-9s %-4s %12s %12s %12s %10s\n", "page", "type", "after [ms]", "worst [ms]",
                    "press [s]", "size MB");
    else
        std::printf(
            "%-9s %-4s %8s %8s %8s %8s %6s | %8s %8s | %8s %8s %8s | %-10s %8s %8s | PSNR dB ours "
            "/ scanimage / reference\n",
            "page", "type", "press s", "to scan", "end ms", "scanimg", "ratio", "ours MB",
            "scanimg", "raw MB", "peak MB", "scanimg", "reference", "ref s", "ref MB");
    std::fflush(stdout);
    bool allOk = true;
    for (const QString& size : sizes) {
        const int dpi = size.toInt();
        if (std::find(std::begin(kResolutions), std::end(kResolutions), dpi) ==
            std::end(kResolutions)) {
            std::fprintf(stderr, "%d dpi: not in the File profile's list\n", dpi);
            continue;
        }
        const QString scan =
            QStringLiteral("scanimage -d %1 --mode Color --resolution %2 -l 0 -t 0 -x 210 -y 297 ")
                .arg(QLatin1String(kDevice))
                .arg(dpi);
        // The raw scan, for PSNR.
        QImage raw;
        if (!paced) {
            const QString rawFile = r + "/raw.ppm";
            if (timeShell(scan + "--format=pnm -o '" + rawFile + "'", rawFile) > 0)
                raw = QImage(rawFile).convertToFormat(QImage::Format_RGB888);
            QFile::remove(rawFile);
        }
        const QString label = QStringLiteral("%1 dpi").arg(dpi);
        for (const Format& f : kFormats) {
            if (!types.isEmpty() && !types.contains(QLatin1String(f.ext), Qt::CaseInsensitive))
                continue;
            Column ours, peer, reference;
            std::vector<double> after, toScan;
            const QString out = bench.output(f);
            for (int i = 0; i < runs; ++i) {
                double lastRow = -1, opened = -1;
                long peakKb = 0;
                const auto seconds = bench.press(f, dpi, &opened, &lastRow, &peakKb);
                ours.peakKb = std::max(ours.peakKb, peakKb);
                if (!seconds) {
                    std::fprintf(stderr, "%s at %d dpi: no output file\n", f.ext, dpi);
                    break;
                }
                ours.times.push_back(*seconds);
                if (lastRow >= 0) after.push_back(*seconds * 1000 - lastRow);
                if (opened >= 0) toScan.push_back(opened);
                ours.size = QFileInfo(out).size();
                const bool jpeg = QLatin1String(f.ext) == QLatin1String("Jpg");
                if (jpeg && i == 0) ours.psnr = psnr(raw, out);
                if (paced) continue;
                if (f.scanimage) {
                    const QString theirs = r + "/scanimage." + f.scanimage;
                    const double s =
                        timeShell(scan + "--format=" + f.scanimage + " -o '" + theirs + "'", theirs,
                                  &peer.peakKb);
                    if (s > 0) peer.times.push_back(s);
                    peer.size = QFileInfo(theirs).size();
                    if (jpeg && i == 0) peer.psnr = psnr(raw, theirs);
                    QFile::remove(theirs);
                }
                if (f.reference) {
                    const QString refOut = r + "/reference." + QString::fromLatin1(f.ext).toLower();
                    const double s =
                        timeShell(scan + QString::fromLatin1(f.reference).arg(refOut), refOut);
                    if (s > 0) reference.times.push_back(s);
                    reference.size = QFileInfo(refOut).size();
                    if (jpeg && i == 0) reference.psnr = psnr(raw, refOut);
                    QFile::remove(refOut);
                }
            }
            if (ours.times.empty()) allOk = false;
            if (paced) {
                std::printf("%-9s %-4s %12.1f %12.1f %12.3f %10s\n", qPrintable(label), f.ext,
                            median(after),
                            after.empty() ? 0.0 : *std::max_element(after.begin(), after.end()),
                            median(ours.times), qPrintable(mb(ours.size)));
            } else {
                const double a = median(ours.times), b = median(peer.times);
                auto db = [](const std::optional<double>& v) {
                    return v ? QString::number(*v, 'f', 2) : QStringLiteral("-");
                };
                const QString quality =
                    ours.psnr ? db(ours.psnr) + " / " + db(peer.psnr) + " / " + db(reference.psnr)
                              : QString();
                const double rawMb =
                    (std::lround(210 / 25.4 * dpi) * 3.0) * std::lround(297 / 25.4 * dpi) / 1e6;
                std::printf(
                    "%-9s %-4s %8.3f %8.3f %8.1f %8.3f %6.2f | %8s %8s | %8.1f %8.1f %8.1f | %-10s "
                    "%8.3f %8s | %s\n",
                    qPrintable(label), f.ext, a, median(toScan) / 1000, median(after), b,
                    b > 0 ? a / b : 0.0, qPrintable(mb(ours.size)),
                    f.scanimage ? qPrintable(mb(peer.size)) : "-", rawMb, ours.peakKb / 1024.0,
                    peer.peakKb / 1024.0, f.referenceName, median(reference.times),
                    f.reference ? qPrintable(mb(reference.size)) : "-", qPrintable(quality));
            }
            std::fflush(stdout);
        }
    }
    // What the panel keeps once it has been quiet for a while.
    const long afterKb = bench::statusKb(panel.processId(), "VmRSS");
    const int quiet = qEnvironmentVariableIntValue("BENCH_QUIET_SECONDS");
    QThread::sleep(quiet > 0 ? quiet : 65);
    std::printf(
        "panel resident size (VmRSS): %.1f MB before the first press, %.1f MB after the last, "
        "%.1f MB after %d s quiet\n",
        idleBeforeKb / 1024.0, afterKb / 1024.0,
        bench::statusKb(panel.processId(), "VmRSS") / 1024.0, quiet > 0 ? quiet : 65);
    panel.terminate();
    panel.waitForFinished(10000);
    return allOk ? 0 : 1;
}
