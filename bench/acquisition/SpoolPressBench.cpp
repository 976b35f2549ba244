// The memory of a File press at any resolution the scanner offers, 1200 dpi
// included (the File profile stops at 600): the simulated Pelorix Q9X3 at
// memory speed, an A4 colour page, acquired through CLead as the panel does
// (its scan worker, the shared page, the writers that make the output while
// the page arrives, no page kept), in this process standing in for the
// panel. Memory is this process and its worker together (proportional set
// size without the files they map, sampled every 2 ms): before the press,
// its peak, and right after it ends.
//
//   spool_press_bench [runs] [sizes] [types]
//
// runs default 3; sizes a comma-separated list of dpi (default 600,1200);
// types of Jpg, Pdf, Png, Tif (default all). Pdf is the JPEG compressed
// while the page arrives, then the PDF made of it, as the File profile does.
// BENCH_JPEG_QUALITY sets the JPEG quality (default 75); BENCH_KEEP names a
// folder that keeps each output as <dpi>.<type>, to compare two builds' bytes.

#include "acquisition/CLead.h"
#include "acquisition/PageMemory.h"
#include "bench/BenchSupport.h"
#include "imaging/Convert.h"
#include "imaging/Image.h"
#include "imaging/ImageCodec.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int32_t kA4WidthTwips = 11906;   // 210 mm
constexpr std::int32_t kA4HeightTwips = 16838;  // 297 mm

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

struct Press {
    double seconds = 0;
    bench::Pss before, peak, after;
    std::uintmax_t bytes = 0;
    bool ok = false;
};

Press press(const std::string& type, int dpi, const std::string& folder) {
    const std::string out = folder + "/File0001." + type;
    const std::string pdfFolder = folder + "/pdf";
    std::filesystem::create_directories(pdfFolder);
    const std::string intermediate = imaging::CImageCodec(pdfFolder).JpegIntermediatePath();
    std::filesystem::remove(out);
    Press p;
    const pid_t self = ::getpid();
    p.before = bench::treePss(self);
    bench::TreePeak tree;
    tree.start(self);
    const auto start = Clock::now();
    {
        acquisition::CLead lead;
        lead.setPixelMode(acquisition::PixelMode::Colour);
        lead.setResolution(static_cast<std::int16_t>(dpi));
        lead.setAreaWidth(kA4WidthTwips);
        lead.setAreaHeight(kA4HeightTwips);
        const char* quality = std::getenv("BENCH_JPEG_QUALITY");
        const int q = quality ? std::atoi(quality) : imaging::kDefaultJpegQuality;
        using acquisition::SpoolKind;
        if (type == "Jpg") lead.setSpools({{SpoolKind::Jpeg, out, q}});
        if (type == "Pdf") lead.setSpools({{SpoolKind::Jpeg, intermediate, q}});
        if (type == "Png") lead.setSpools({{SpoolKind::Png, out}});
        if (type == "Tif") lead.setSpools({{SpoolKind::Tiff, out}});
        lead.setHoldPage(false);
        acquisition::ScanMonitor quiet;
        if (lead.acquire(quiet) != acquisition::kLeadOk) {
            std::fprintf(stderr, "acquire: %s\n", lead.lastError().c_str());
        } else if (type == "Pdf") {
            imaging::CImage size;
            size.Create(3, 8, lead.image().width, lead.image().height, 50, 50);
            p.ok = lead.spooled(intermediate) &&
                   imaging::WritePdfFile(size, out, pdfFolder, {dpi, dpi});
        } else {
            p.ok = true;
        }
    }
    p.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // What the press's end gives back, as the program does when its function ends.
    acquisition::pagememory::giveBack();
    p.peak = tree.stop();
    p.after = bench::treePss(self);
    std::error_code error;
    p.bytes = std::filesystem::file_size(out, error);
    p.ok = p.ok && !error;
    if (const char* keep = std::getenv("BENCH_KEEP"))
        std::filesystem::copy_file(out, std::string(keep) + "/" + std::to_string(dpi) + "." + type,
                                   std::filesystem::copy_options::overwrite_existing, error);
    return p;
}

double mb(long kb) {
    return kb / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    acquisition::pagememory::shareOneHeap();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::vector<std::string> sizes = split(argc > 2 ? argv[2] : "600,1200");
    const std::vector<std::string> types = split(argc > 3 ? argv[3] : "Jpg,Pdf,Png,Tif");

    const std::string folder = std::filesystem::temp_directory_path().string() +
                               "/spool-press-bench-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder + "/sane");
    const std::string page = folder + "/page-600.ppm";
    const std::string paint = std::string(PELORIX_PAGE_TOOL) + " --dpi 600 '" + page + "'";
    if (std::system(paint.c_str()) != 0) return 1;
    std::ofstream(folder + "/sane/dll.conf") << "pelorix\n";
    std::ofstream(folder + "/sane/pelorix.conf") << "page " << page << "\npace 0\n";
    ::setenv("SANE_CONFIG_DIR", (folder + "/sane").c_str(), 1);
    ::setenv("LD_LIBRARY_PATH", PELORIX_BACKEND_DIR, 1);
    ::unsetenv("SANE_DEFAULT_DEVICE");

    std::printf(
        "File press through CLead, A4 colour from the simulated Pelorix Q9X3 at memory speed, "
        "its own page; median of %d (memory: the largest); %u threads; load average %s\n",
        runs, std::thread::hardware_concurrency(), bench::loadAverage().c_str());
    std::printf("%-9s %-4s %9s %9s %12s %12s %12s\n", "page", "type", "press s", "size MB",
                "idle MB", "peak MB", "after MB");
    // A first, untimed press starts the worker, as the panel's start does.
    press("Tif", 150, folder);
    bool all = true;
    for (const std::string& size : sizes) {
        const int dpi = std::atoi(size.c_str());
        for (const std::string& type : types) {
            std::vector<double> times;
            Press worst;
            bool ok = true;
            for (int i = 0; i < runs; ++i) {
                const Press p = press(type, dpi, folder);
                ok = ok && p.ok;
                times.push_back(p.seconds);
                worst.bytes = p.bytes;
                worst.before.anonKb = std::max(worst.before.anonKb, p.before.anonKb);
                worst.peak.anonKb = std::max(worst.peak.anonKb, p.peak.anonKb);
                worst.after.anonKb = std::max(worst.after.anonKb, p.after.anonKb);
            }
            all = all && ok;
            std::printf("%-9s %-4s %9.3f %9.2f %12.1f %12.1f %12.1f%s\n",
                        (std::to_string(dpi) + " dpi").c_str(), type.c_str(), bench::median(times),
                        worst.bytes / 1e6, mb(worst.before.anonKb), mb(worst.peak.anonKb),
                        mb(worst.after.anonKb), ok ? "" : "  (a press failed)");
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(folder);
    return all ? 0 : 1;
}
