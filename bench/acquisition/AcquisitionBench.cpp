// Acquisition plus the temporary scan file, against scanimage writing the
// same page of the SANE test device, side by side: 600 dpi, 200 x 200 mm, in
// colour, grey and black and white.
//
// Ours runs as the panel does: one long-lived process that acquires page
// after page (a first, untimed page starts it up, as the panel's start or
// its previous scan has). Its peak is the process's VmHWM, reset before each
// page. scanimage is a process per page, so its time includes its start-up
// and its peak is its maximum resident size.
//
//   acquisition_bench [work folder] [runs]

#include "acquisition/CLead.h"
#include "bench/BenchSupport.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDpi = 600;
constexpr double kSideMm = 200;
constexpr std::int32_t kSideTwips = 11339;  // 200 mm

struct Mode {
    const char* name;
    acquisition::PixelMode mode;
    std::vector<const char*> scanimageArgs;
    int bytesPerPixelTimes8;
};

struct Run {
    double seconds = 0;
    long peakKb = 0;
    bool ok = false;
};

Run ours(const Mode& m, const std::string& out) {
    bench::resetPeak(0);
    const auto start = Clock::now();
    Run r;
    {
        acquisition::CLead lead;
        lead.setPixelMode(m.mode);
        lead.setResolution(kDpi);
        lead.setAreaWidth(kSideTwips);
        lead.setAreaHeight(kSideTwips);
        // As the scan sequence does: written while the page arrives when possible.
        lead.setSpools({{acquisition::SpoolKind::Bmp, out}});
        acquisition::ScanMonitor quiet;
        if (lead.acquire(quiet) != acquisition::kLeadOk) {
            std::fprintf(stderr, "acquire: %s\n", lead.lastError().c_str());
        } else {
            r.ok = lead.spooled(out) || lead.save(out, acquisition::format::kBmp,
                                                  lead.bitsPerPixel(), 2) == acquisition::kLeadOk;
        }
        r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    r.peakKb = bench::statusKb(0, "VmHWM");
    return r;
}

Run scanimage(const Mode& m, const std::string& out) {
    std::vector<const char*> argv = {"scanimage", "-d", "test", "--resolution", "600", "-x",
                                     "200",       "-y", "200",  "--format=pnm", "-o",  out.c_str()};
    argv.insert(argv.end(), m.scanimageArgs.begin(), m.scanimageArgs.end());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = bench::spawn(argv.data());
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) status = -1;
    Run r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.peakKb = usage.ru_maxrss;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// The run of median time, failed when any run failed.
Run median(std::vector<Run> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    Run m = runs[runs.size() / 2];
    for (const Run& r : runs) m.ok = m.ok && r.ok;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work =
        argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/acquisition-bench";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::filesystem::create_directories(work);
    if (!std::getenv("SANE_CONFIG_DIR")) ::setenv("SANE_CONFIG_DIR", HOTKEY_SANE_FIXTURE, 1);
    ::unsetenv("SANE_DEFAULT_DEVICE");

    // Smallest page first: a page's memory is kept for the next scan, and a
    // smaller page after a larger one is built in (and shows the size of)
    // the larger one's.
    const Mode modes[] = {
        {"black and white",
         acquisition::PixelMode::BlackWhite,
         {"--mode", "Gray", "--depth", "1"},
         1},
        {"grey", acquisition::PixelMode::Grey, {"--mode", "Gray", "--depth", "8"}, 8},
        {"colour", acquisition::PixelMode::Colour, {"--mode", "Color", "--depth", "8"}, 24},
    };
    const long side = static_cast<long>(kSideMm / 25.4 * kDpi);
    std::printf(
        "600 dpi, 200 x 200 mm (%ld x %ld), median of %d runs; ours = acquire + "
        "TempFile001.bmp, scanimage = --format=pnm; load average %s\n\n",
        side, side, runs, bench::loadAverage().c_str());
    std::printf("%-16s %9s %11s %7s %9s %10s %10s %13s %7s\n", "mode", "ours (s)", "scanimage (s)",
                "ratio", "first (s)", "raw (MB)", "peak (MB)", "limit (MB)", "memory");
    bool all = true;
    for (const Mode& m : modes) {
        const std::string a = work + "/TempFile001.bmp", b = work + "/scanimage.pnm";
        const Run first = ours(m, a);
        std::filesystem::remove(a);
        std::vector<Run> mine, theirs;
        for (int i = 0; i < runs; ++i) {
            theirs.push_back(scanimage(m, b));
            mine.push_back(ours(m, a));
            std::filesystem::remove(a);
            std::filesystem::remove(b);
        }
        const Run o = median(mine), s = median(theirs);
        const double raw = static_cast<double>(side) * side * m.bytesPerPixelTimes8 / 8 / 1e6;
        long peakKb = 0;
        for (const Run& r : mine) peakKb = std::max(peakKb, r.peakKb);
        const double peak = peakKb / 1024.0;
        const double limit = 1.3 * raw + 40;
        const double ratio = o.seconds / s.seconds;
        const bool fine = o.ok && s.ok && ratio <= 1.2 && peak <= limit;
        all = all && fine;
        std::printf("%-16s %9.3f %11.3f %9.2fx %9.3f %10.1f %10.1f %13.1f %7s%s\n", m.name,
                    o.seconds, s.seconds, ratio, first.seconds, raw, peak, limit,
                    peak <= limit ? "ok" : "OVER", o.ok && s.ok ? "" : "  (a run failed)");
    }
    std::printf("\ntargets: ratio <= 1.2x, peak <= 1.3 x raw + 40 MB: %s\n",
                all ? "met" : "MISSED");
    return all ? 0 : 1;
}
