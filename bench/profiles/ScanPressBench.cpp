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
//   scan_press_bench [runs] [sizes] [types] [--paced] [--cold] [--outside]
//
// runs: default 7, medians reported; sizes: a comma-separated list of 150,
// 300, 600 (dpi, A4 colour; the File profile offers no more), default all;
// types: a comma-separated list of Jpg, Tif, Pdf, Png, Bmp, default all. --paced: the device at a
// real scanner's pace (350 rows a second), and the time from its last row
// to the file in place, for every type the program writes while the page
// arrives. --cold: instead of presses to a panel that has run a while, a
// press with no panel running (the press starts the program), the first
// press of a panel just started and its second press, each beside scanimage.
// --outside: the page is not the simulated scanner's own but a manual page
// rendered by ghostscript with a photograph (outside-page.sh).
//
// Memory: the panel and every process below it (its scan workers) together,
// the sum of their proportional set sizes sampled every 2 ms, and scanimage's
// processes the same way (its maximum resident size as wait4 reports it
// would be this process's size, carried over through posix_spawn); each
// without / with the memory mapped from files (the libraries, and the page
// the simulated scanner's backend maps whole in the scanning process).
// BENCH_PROGRAM names another build's HotKey_Q9X3 (the launcher) to measure;
// BENCH_NO_REFERENCE=1 leaves out the reference tools.

#include "app/LaunchButtons.h"
#include "bench/BenchSupport.h"
#include "bench/profiles/ProgramHome.h"
#include "platform/CRegSettings.h"
#include "platform/Prompt.h"
#include "platform/ScanActivity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QThread>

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

QString program() {
    const QString other = qEnvironmentVariable("BENCH_PROGRAM");
    return other.isEmpty() ? QStringLiteral(HOTKEY_PROGRAM) : other;
}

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
// peak: the largest memory of its processes together.
double timeShell(const QString& command, const QString& out, bench::Pss* peak = nullptr) {
    QFile::remove(out);
    ::sync();
    const QByteArray line = command.toLocal8Bit();
    QElapsedTimer t;
    t.start();
    const char* const argv[] = {"/bin/sh", "-c", line.constData(), nullptr};
    const pid_t pid = bench::spawn(argv);
    bench::TreePeak sampled;
    if (peak && pid > 0) sampled.start(pid);
    int status = 0;
    const bool ok = pid > 0 && ::waitpid(pid, &status, 0) == pid;
    const double seconds = t.nsecsElapsed() / 1e9;
    if (peak) {
        const bench::Pss p = sampled.stop();
        peak->kb = std::max(peak->kb, p.kb);
        peak->anonKb = std::max(peak->anonKb, p.anonKb);
    }
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !QFileInfo::exists(out)) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(command));
        return -1;
    }
    return seconds;
}

struct Column {
    std::vector<double> times;
    bench::Pss peak;  // the largest of the runs
    qint64 size = 0;
    std::optional<double> psnr;
};

QString mb(qint64 bytes) {
    return QString::number(bytes / 1e6, 'f', 2);
}

// Memory in MB: without the mapped files / with them.
QString mb(const bench::Pss& pss) {
    return QString::asprintf("%5.1f/%5.1f", pss.anonKb / 1024.0, pss.kb / 1024.0);
}

void keepLarger(bench::Pss& into, const bench::Pss& p) {
    into.kb = std::max(into.kb, p.kb);
    into.anonKb = std::max(into.anonKb, p.anonKb);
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
    void setPanel(pid_t pid) { panel_ = pid; }
    QString trace() const { return r_ + "/trace.log"; }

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

    // What a press showed besides its time: when the panel dispatched it,
    // when the device was opened for the scan and when it served its last
    // row (ms after the press; -1 when unknown), and the memory of the panel
    // and its workers: before the press, at its peak and once the function
    // had ended (kB).
    struct Steps {
        double dispatched = -1, opened = -1, lastRow = -1;
        bench::Pss before, peak, after;
    };
    // Presses Scan; the time to the finished output. cold: no panel runs,
    // the press starts the program, which stays (*started: its process).
    std::optional<double> press(const Format& f, int dpi, Steps* steps, bool cold = false,
                                std::unique_ptr<QProcess>* started = nullptr) {
        const QString out = output(f);
        for (int attempt = 0; attempt < 5; ++attempt) {
            QDir(r_ + "/home/Documents/Pelorix").removeRecursively();
            {
                platform::LogPromptService quiet;
                CRegSettings reg(quiet);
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
            const qint64 traced = QFileInfo(trace()).size();
            ::sync();
            const platform::ScanActivity::State before = activity_->state();
            *steps = {};
            if (!cold) {
                steps->before = bench::treePss(panel_);
                tree_.start(panel_);
            }
            QElapsedTimer t;
            t.start();
            auto owned = std::make_unique<QProcess>();
            QProcess& button = *owned;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOTKEY_LAUNCH_DEVICE"),
                       QString::fromLatin1(launch::kSupportedDevice));
            env.insert(QStringLiteral("HOTKEY_LAUNCH_EVENT"),
                       QString::fromLatin1(launch::kButtonEvents[0]));
            button.setProcessEnvironment(env);
            button.setStandardInputFile(QProcess::nullDevice());
            button.start(program(), {});
            if (cold) {
                button.waitForStarted();
                tree_.start(static_cast<pid_t>(button.processId()));
            }
            double ended = -1, open = -1, dispatched = -1;
            bool done = false, dropped = false;
            while (t.elapsed() < 1200000) {
                const QString events = readFrom(log(), logged);
                if (dispatched < 0 &&
                    readFrom(trace(), traced).contains(QStringLiteral("dispatch ")))
                    dispatched = t.nsecsElapsed() / 1e6;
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
            if (!cold) button.waitForFinished(60000);
            // The function ends (its output published, the device closed)
            // before the next press.
            QElapsedTimer closing;
            closing.start();
            while (closing.elapsed() < 60000) {
                const platform::ScanActivity::State now = activity_->state();
                if (now.generation > before.generation && !now.busy &&
                    readFrom(log(), logged).contains(QStringLiteral(" close")))
                    break;
                QThread::msleep(5);
            }
            steps->peak = tree_.stop();
            steps->after = bench::treePss(cold ? static_cast<pid_t>(button.processId()) : panel_);
            if (cold && started) *started = std::move(owned);
            QThread::msleep(200);
            if (dropped) continue;
            if (!done) return std::nullopt;
            steps->lastRow = ended;
            steps->opened = open;
            steps->dispatched = dispatched;
            return ms / 1000.0;
        }
        return std::nullopt;
    }

  private:
    QString r_;
    pid_t panel_ = -1;
    std::unique_ptr<platform::ScanActivity> activity_;
    bench::TreePeak tree_;
};

}  // namespace

int main(int argc, char** argv) {
    bench::ProgramHome home;
    if (!home.setUp(PELORIX_BACKEND_DIR)) return 1;
    const QString r = home.root();
    // The program says when it dispatches a press.
    qputenv("HOTKEY_TRACE_FILE", (r + "/trace.log").toUtf8());
    {
        QFile dll(r + "/sane/dll.conf");
        if (!dll.open(QIODevice::WriteOnly)) return 1;
        dll.write("pelorix\n");
    }

    QGuiApplication app(argc, argv);
    QImageReader::setAllocationLimit(0);  // the raw scan of an A4 page at 1200 dpi is 418 MB
    QStringList args = app.arguments().mid(1);
    const bool paced = args.removeAll(QStringLiteral("--paced")) > 0;
    const bool cold = args.removeAll(QStringLiteral("--cold")) > 0;
    const bool outside = args.removeAll(QStringLiteral("--outside")) > 0;
    // Without the reference tools beside scanimage: a shorter run.
    const bool noReference = qEnvironmentVariableIntValue("BENCH_NO_REFERENCE") > 0;
    const int runs = !args.isEmpty() ? std::max(1, args[0].toInt()) : 7;
    QStringList sizes = args.size() > 1 ? args[1].split(u',') : QStringList();
    if (sizes.isEmpty())
        sizes = cold    ? QStringList{QStringLiteral("150")}
                : paced ? QStringList{QStringLiteral("600")}
                        : QStringList{QStringLiteral("150"), QStringLiteral("300"),
                                      QStringLiteral("600")};
    const QStringList types = args.size() > 2 ? args[2].split(u',') : QStringList();
    for (const char* tool : {"scanimage", "cjpeg", "img2pdf", "gm", "gs"})
        if (QProcess::execute(
                QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("command -v %1 >/dev/null").arg(QLatin1String(tool))}) != 0)
            std::fprintf(stderr, "%s is missing (scripts/deps.sh --bench)\n", tool);

    Bench bench(r);
    const QString page = r + "/page-600.ppm";
    const bool made =
        outside ? QProcess::execute(QStringLiteral(OUTSIDE_PAGE_SCRIPT), {page}) == 0
                : QProcess::execute(QStringLiteral(PELORIX_PAGE_TOOL),
                                    {QStringLiteral("--dpi"), QStringLiteral("600"), page}) == 0;
    if (!made || !bench.writeDevice(page, paced ? 350 : 0)) return 1;
    const QString socket = home.runtime() + "/HotKey_Q9X3/instance.socket";

    // A panel started by hand; it listens once it is up.
    auto startPanel = [&](QProcess& panel) {
        panel.setStandardErrorFile(r + "/panel.log", QIODevice::Append);
        QFile::remove(socket);
        panel.start(program(), {});
        QElapsedTimer wait;
        wait.start();
        while (!QFileInfo::exists(socket)) {
            if (wait.elapsed() > 60000 || panel.state() == QProcess::NotRunning) {
                std::fprintf(stderr, "the panel did not start\n");
                return false;
            }
            QThread::msleep(2);
        }
        bench.setPanel(static_cast<pid_t>(panel.processId()), home.runtime());
        return true;
    };
    auto endPanel = [&](QProcess& panel) {
        panel.terminate();
        if (!panel.waitForFinished(20000)) panel.kill();
        panel.waitForFinished(5000);
        QFile::remove(socket);
    };

    QProcess panel;
    bench::Pss idleBefore;
    if (!cold) {
        if (!startPanel(panel)) return 1;
        // Settled after its start: the size a scan should return to.
        QThread::msleep(1000);
        idleBefore = bench::treePss(static_cast<pid_t>(panel.processId()));
    } else {
        bench.setPanel(-1, home.runtime());
    }

    std::printf(
        "%s; A4 colour from the simulated Pelorix Q9X3%s, %s; median of %d; %d threads; "
        "load average at start %s\n",
        cold    ? "Press -> file, the program not running or just started"
        : paced ? "Last row -> file in place"
                : "Press -> file through the hand-over",
        paced ? " at 350 rows/s" : " at memory speed",
        outside ? "an outside page (outside-page.sh)" : "its own page (pelorix-page)", runs,
        QThread::idealThreadCount(),
        qPrintable(readFrom(QStringLiteral("/proc/loadavg"), 0).section(u' ', 0, 2)));
    std::printf("program: %s\n", qPrintable(program()));
    if (paced)
        std::printf("%-9s %-4s %12s %12s %12s %10s\n", "page", "type", "after [ms]", "worst [ms]",
                    "press [s]", "size MB");
    else if (cold)
        std::printf(
            "%-9s %-4s | %8s %6s %7s %7s | %8s %6s %7s %7s | %8s %6s %7s %7s | %8s | %11s "
            "%11s\n",
            "page", "type", "cold s", "ratio", "disp ms", "open ms", "first s", "ratio", "disp ms",
            "open ms", "second s", "ratio", "disp ms", "open ms", "scanimg", "peak MB",
            "scanimg MB");
    else
        std::printf(
            "%-9s %-4s %8s %7s %7s %7s %8s %6s | %8s %8s | %7s %11s %11s %11s %11s | %-10s %8s "
            "%8s | PSNR dB ours / scanimage / reference\n",
            "page", "type", "press s", "disp ms", "open ms", "end ms", "scanimg", "ratio",
            "ours MB", "scanimg", "raw MB", "idle MB", "peak MB", "after MB", "scanimg MB",
            "reference", "ref s", "ref MB");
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
        if (!paced && !cold) {
            const QString rawFile = r + "/raw.ppm";
            if (timeShell(scan + "--format=pnm -o '" + rawFile + "'", rawFile) > 0)
                raw = QImage(rawFile).convertToFormat(QImage::Format_RGB888);
            QFile::remove(rawFile);
        }
        const QString label = QStringLiteral("%1 dpi").arg(dpi);
        for (const Format& f : kFormats) {
            if (!types.isEmpty() && !types.contains(QLatin1String(f.ext), Qt::CaseInsensitive))
                continue;
            const QString out = bench.output(f);
            const QString theirs = r + "/scanimage." + (f.scanimage ? f.scanimage : "none");
            const QString peerLine =
                f.scanimage ? scan + "--format=" + f.scanimage + " -o '" + theirs + "'" : QString();
            if (cold) {
                // A press with no panel, the first press of a panel just
                // started (and up for a second, as a person presses after
                // it appears) and its second press; scanimage beside them.
                Column coldPress, first, second, peer;
                std::vector<double> disp[3], open[3];
                bench::Pss peak, peerPeak;
                auto note = [&](int k, const Bench::Steps& s) {
                    if (s.dispatched >= 0) disp[k].push_back(s.dispatched);
                    if (s.opened >= 0) open[k].push_back(s.opened);
                };
                for (int i = 0; i < runs; ++i) {
                    Bench::Steps steps;
                    std::unique_ptr<QProcess> started;
                    const auto c = bench.press(f, dpi, &steps, true, &started);
                    if (c) coldPress.times.push_back(*c), note(0, steps);
                    keepLarger(peak, steps.peak);
                    if (started) endPanel(*started);
                    QProcess fresh;
                    if (startPanel(fresh)) {
                        QThread::msleep(1000);
                        if (const auto a = bench.press(f, dpi, &steps))
                            first.times.push_back(*a), note(1, steps);
                        if (const auto b = bench.press(f, dpi, &steps))
                            second.times.push_back(*b), note(2, steps);
                        endPanel(fresh);
                    }
                    if (f.scanimage) {
                        const double s = timeShell(peerLine, theirs, &peerPeak);
                        if (s > 0) peer.times.push_back(s);
                        QFile::remove(theirs);
                    }
                }
                if (coldPress.times.empty() || first.times.empty()) allOk = false;
                const double p = median(peer.times);
                auto cells = [p](const Column& c, std::vector<double>& d, std::vector<double>& o) {
                    const double t = median(c.times);
                    return QString::asprintf("%8.3f %6.2f %7.1f %7.1f", t, p > 0 ? t / p : 0.0,
                                             median(d), median(o));
                };
                std::printf("%-9s %-4s | %s | %s | %s | %8.3f | %11s %11s\n", qPrintable(label),
                            f.ext, qPrintable(cells(coldPress, disp[0], open[0])),
                            qPrintable(cells(first, disp[1], open[1])),
                            qPrintable(cells(second, disp[2], open[2])), p, qPrintable(mb(peak)),
                            qPrintable(mb(peerPeak)));
                std::fflush(stdout);
                continue;
            }
            Column ours, peer, reference;
            std::vector<double> after, toScan, toDispatch;
            bench::Pss idle, afterPress;
            for (int i = 0; i < runs; ++i) {
                Bench::Steps steps;
                const auto seconds = bench.press(f, dpi, &steps);
                keepLarger(ours.peak, steps.peak);
                keepLarger(idle, steps.before);
                keepLarger(afterPress, steps.after);
                if (!seconds) {
                    std::fprintf(stderr, "%s at %d dpi: no output file\n", f.ext, dpi);
                    break;
                }
                ours.times.push_back(*seconds);
                if (steps.lastRow >= 0) after.push_back(*seconds * 1000 - steps.lastRow);
                if (steps.opened >= 0) toScan.push_back(steps.opened);
                if (steps.dispatched >= 0) toDispatch.push_back(steps.dispatched);
                ours.size = QFileInfo(out).size();
                const bool jpeg = QLatin1String(f.ext) == QLatin1String("Jpg");
                if (jpeg && i == 0) ours.psnr = psnr(raw, out);
                if (paced) continue;
                if (f.scanimage) {
                    const double s = timeShell(peerLine, theirs, &peer.peak);
                    if (s > 0) peer.times.push_back(s);
                    peer.size = QFileInfo(theirs).size();
                    if (jpeg && i == 0) peer.psnr = psnr(raw, theirs);
                    QFile::remove(theirs);
                }
                if (f.reference && !noReference) {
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
                    "%-9s %-4s %8.3f %7.1f %7.1f %7.1f %8.3f %6.2f | %8s %8s | %7.1f %11s %11s "
                    "%11s %11s | %-10s %8.3f %8s | %s\n",
                    qPrintable(label), f.ext, a, median(toDispatch), median(toScan), median(after),
                    b, b > 0 ? a / b : 0.0, qPrintable(mb(ours.size)),
                    f.scanimage ? qPrintable(mb(peer.size)) : "-", rawMb, qPrintable(mb(idle)),
                    qPrintable(mb(ours.peak)), qPrintable(mb(afterPress)),
                    qPrintable(mb(peer.peak)), f.referenceName, median(reference.times),
                    f.reference ? qPrintable(mb(reference.size)) : "-", qPrintable(quality));
            }
            std::fflush(stdout);
        }
    }
    if (!cold) {
        // What the panel keeps once it has been quiet for a while.
        const pid_t pid = static_cast<pid_t>(panel.processId());
        const bench::Pss afterAll = bench::treePss(pid);
        const int quiet = qEnvironmentVariableIntValue("BENCH_QUIET_SECONDS");
        QThread::sleep(quiet > 0 ? quiet : 65);
        std::printf(
            "panel and workers (PSS, MB, without/with mapped files): %s before the first press, %s "
            "after the last, %s after %d s quiet\n",
            qPrintable(mb(idleBefore)), qPrintable(mb(afterAll)),
            qPrintable(mb(bench::treePss(pid))), quiet > 0 ? quiet : 65);
        endPanel(panel);
    }
    return allOk ? 0 : 1;
}
