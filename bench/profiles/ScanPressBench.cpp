// A Scan button press on the running panel, to the finished output file of
// the File profile, against scanimage writing the same page in the same
// format. Both scan 600 dpi colour, 200 x 200 mm, from the SANE test device
// (its area limited to 200 mm, its colour pattern), in one run.
//
//   scan_press_bench [runs]     (default 3; medians are reported)

#include "app/ButtonDispatch.h"
#include "panel/CJSmartPanel.h"
#include "platform/CRegSettings.h"
#include "platform/Folders.h"
#include "profiles/ProfileRunners.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Format {
    int fileType;           // index in the File profile's list
    const char* ext;        // extension of the output name
    const char* scanimage;  // --format of scanimage
};

const Format kFormats[] = {
    {2, "Jpg", "jpeg"}, {6, "Png", "png"}, {1, "Tif", "tiff"}, {9, "Pdf", "pdf"}};

// A SANE configuration with the test device only, its area cut to 200 mm.
bool writeSaneConfig(const QString& dir) {
    QFile dll(dir + "/dll.conf"), test(dir + "/test.conf");
    if (!dll.open(QIODevice::WriteOnly) || !test.open(QIODevice::WriteOnly)) return false;
    dll.write("test\n");
    test.write(
        "number_of_devices 1\n"
        "mode Color\n"
        "depth 8\n"
        "resolution_min 1.0\n"
        "resolution_max 1200.0\n"
        "resolution_quant 1.0\n"
        "test-picture \"Color pattern\"\n"
        "geometry_min 0.0\n"
        "geometry_max 200.0\n"
        "geometry_quant 1.0\n"
        "tl_x 0.0\ntl_y 0.0\nbr_x 200.0\nbr_y 200.0\n");
    return true;
}

void setEnv(const char* name, const QString& value) {
    qputenv(name, value.toUtf8());
}

// Runs the event loop until done() holds or ms have passed.
template <class F>
bool waitFor(F done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double timeScanimage(const Format& f, const QString& out) {
    QFile::remove(out);
    ::sync();
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start("scanimage",
            {"--format=" + QString::fromLatin1(f.scanimage), "--mode", "Color", "--resolution",
             "600", "-x", "200", "-y", "200", "--test-picture", "Color pattern", "-o", out});
    // The test device now and then wedges scanimage too; such a run is dropped.
    if (!p.waitForFinished(60000)) {
        std::fprintf(stderr, "scanimage did not finish in 60 s; run dropped\n");
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (p.exitCode() != 0 || !QFileInfo::exists(out)) {
        std::fprintf(stderr, "scanimage failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return t.elapsed() / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir root;
    // The runtime folder (private temporary files, the busy state) lives in
    // memory on a desktop (/run/user/<uid>); /dev/shm stands in for it.
    QTemporaryDir runtime(QDir("/dev/shm").exists() ? "/dev/shm/hotkey-bench-XXXXXX" : "");
    if (!root.isValid() || !runtime.isValid()) return 1;
    const QString r = root.path();
    for (const char* sub : {"home/.config", "home/.local/share", "home/Documents", "sane"})
        QDir().mkpath(r + "/" + sub);
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setEnv("HOME", r + "/home");
    setEnv("XDG_CONFIG_HOME", r + "/home/.config");
    setEnv("XDG_DATA_HOME", r + "/home/.local/share");
    setEnv("XDG_RUNTIME_DIR", runtime.path());
    setEnv("SANE_CONFIG_DIR", r + "/sane");
    qunsetenv("SANE_DEFAULT_DEVICE");
    if (!writeSaneConfig(r + "/sane")) return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) setEnv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    profiles::registerProfileRunners();
    CJSmartPanel panel(0);
    ButtonDispatch dispatch(panel);
    panel.setScannerButtonHandler([&dispatch](int button) { dispatch.OnScannerButton(button); });
    panel.show();

    const QString pelorix = platform::folders::documents() + "/Pelorix/";
    std::printf("%-4s %12s %12s %8s   (600 dpi colour, 200 x 200 mm, median of %d)\n", "type",
                "press [s]", "scanimage", "ratio", runs);
    bool allOk = true;
    for (const Format& f : kFormats) {
        std::vector<double> ours, theirs;
        for (int i = 0; i < runs; ++i) {
            QDir(pelorix).removeRecursively();
            {
                CRegSettings reg;
                reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "File");
                reg.WriteDword("Filetype", f.fileType);
                reg.WriteDword("Imagequality", 6);
                reg.WriteDword("Scanmode", 0);
                reg.WriteDword("OpenFolder", 0);
            }
            const QString out = pelorix + "File0001." + f.ext;
            // Neither side pays for the other's unwritten pages.
            ::sync();
            QElapsedTimer t;
            t.start();
            panel.postScannerButton(1);  // the Scan button, assigned to File
            const bool done = waitFor(
                [&] { return QFileInfo::exists(out) && !panel.isFunctionRunning(); }, 600000);
            const double press = t.elapsed() / 1000.0;
            if (!done) {
                std::fprintf(stderr, "%s: no output file\n", f.ext);
                allOk = false;
                break;
            }
            ours.push_back(press);
            const double peer = timeScanimage(f, r + "/scanimage." + f.scanimage);
            if (peer > 0) theirs.push_back(peer);
        }
        if (ours.empty()) continue;
        const double a = median(ours), b = median(theirs);
        std::printf("%-4s %12.3f %12.3f %8.2f\n", f.ext, a, b, b > 0 ? a / b : 0.0);
    }
    return allOk ? 0 : 1;
}
