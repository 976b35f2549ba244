// The wait after the last row: the simulated scanner's realistic page
// (pelorix-page, A4) arrives row by row at a scanner's pace (over about 20 s,
// as a real 600 dpi colour scan does), into
// the writers that make the output while the page arrives, and the time from
// the last row to the finished file in place is measured, for Jpg, Tif, Pdf,
// Png and Bmp. Pdf is the JPEG compressed while the page arrives, then the
// PDF made of it, as the File profile does.
//
//   paced_spool_bench [runs] [seconds] [dpi]     (defaults 5, 20, 600)

#include "acquisition/writers/BmpSpool.h"
#include "acquisition/writers/JpegSpool.h"
#include "acquisition/writers/PngSpool.h"
#include "acquisition/writers/TiffSpool.h"
#include "bench/BenchSupport.h"
#include "imaging/Convert.h"
#include "imaging/Image.h"
#include "imaging/ImageCodec.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Treats one output as two calls: put for each row in order as it arrives, then commit once after
// the last row. The time spent in commit is the tail the bench reports.
struct Writer {
    std::function<void(int y, const std::uint8_t* row)> put;
    std::function<bool()> commit;
};

using bench::median;

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QImageReader::setAllocationLimit(0);  // an A4 page at 600 dpi is over 100 MB
    // Runs is clamped to at least 1. Seconds and dpi are taken as given.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 20.0;
    const int dpi = argc > 3 ? std::atoi(argv[3]) : 600;
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    const std::string folder = dir.path().toStdString();

    const QString pageFile = dir.path() + "/page.ppm";
    // The page tool draws the page at the chosen dpi into a PPM in the temporary folder. A
    // non-zero exit ends the bench with 1.
    if (QProcess::execute(QStringLiteral(PELORIX_PAGE_TOOL),
                          {QStringLiteral("--dpi"), QString::number(dpi), pageFile}) != 0)
        return 1;
    // In RGB888 each scan line holds w pixels of R, G, B, so it is exactly rowBytes long and can
    // be copied whole into the page.
    const QImage image = QImage(pageFile).convertToFormat(QImage::Format_RGB888);
    QFile::remove(pageFile);
    if (image.isNull()) return 1;
    const int w = image.width(), h = image.height();
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(w);
    // The page in memory as the scan fills it: rows R, G, B, top down.
    std::vector<std::uint8_t> page(rowBytes * h);

    // Pairs the type name, used as the output suffix, with a factory that opens a fresh writer on
    // one output path for each run.
    struct Type {
        const char* name;
        std::function<Writer(const std::string& out)> make;
    };
    const std::string pdfFolder = folder + "/pdf";
    std::filesystem::create_directories(pdfFolder);
    // The JPEG intermediate's path comes from a codec on pdfFolder, the same folder later passed
    // to WritePdfFile.
    const std::string intermediate = imaging::CImageCodec(pdfFolder).JpegIntermediatePath();
    // Both lambdas share the spool. Through the && in commit, commit is called only while ok()
    // holds.
    auto spooled = [](auto spool) {
        return Writer{[spool](int y, const std::uint8_t* row) { spool->putRow(y, row); },
                      [spool] { return spool->ok() && spool->commit(); }};
    };
    const Type types[] = {
        {"Jpg",
         [&](const std::string& out) {
             // Jpg is written at quality 75, while the Pdf type's JPEG uses kDefaultJpegQuality.
             return spooled(std::make_shared<acquisition::JpegSpool>(out, w, h, 24, dpi, dpi, 75));
         }},
        {"Tif",
         [&](const std::string& out) {
             return spooled(std::make_shared<acquisition::TiffSpool>(out, w, h, 24, dpi, dpi));
         }},
        {"Pdf",
         [&](const std::string& out) {
             // Rows go into a JPEG spool at the intermediate path. Commit first finishes that JPEG
             // and then builds the PDF, so the measured tail covers both steps.
             Writer jpeg = spooled(std::make_shared<acquisition::JpegSpool>(
                 intermediate, w, h, 24, dpi, dpi, imaging::kDefaultJpegQuality));
             return Writer{jpeg.put, [jpeg, out, &pdfFolder, w, h, dpi] {
                               if (!jpeg.commit()) return false;
                               imaging::CImage size;
                               // This image only carries the page's size and depth (3 channels of
                               // 8 bits, w by h). None of its pixels are written here.
                               size.Create(3, 8, w, h, 50, 50);
                               return imaging::WritePdfFile(size, out, pdfFolder, {dpi, dpi});
                           }};
         }},
        {"Png",
         [&](const std::string& out) {
             return spooled(std::make_shared<acquisition::PngSpool>(out, w, h, 24, dpi, dpi));
         }},
        {"Bmp",
         [&](const std::string& out) {
             return spooled(std::make_shared<acquisition::BmpSpool>(out, w, h, 24, dpi, dpi));
         }},
    };

    std::printf(
        "Last row -> file in place: A4 at %d dpi, %d x %d colour (%.1f MB), rows over %.0f s, "
        "median of %d\n",
        dpi, w, h, page.size() / 1e6, seconds, runs);
    std::printf("%-4s %14s %14s %10s %10s\n", "type", "median [ms]", "worst [ms]", "size MB",
                "CPU [s]");
    for (const Type& type : types) {
        std::vector<double> tails;
        double cpu = 0;
        std::uintmax_t size = 0;
        for (int run = 0; run < runs; ++run) {
            const std::string out = folder + "/page." + type.name;
            std::filesystem::remove(out);
            // The page buffer is cleared so that each run starts from an empty page, as a new scan
            // does.
            std::memset(page.data(), 0, page.size());
            rusage before{};
            // Taken before the writer is made, so the CPU figure covers opening the writer, every
            // row and the commit.
            getrusage(RUSAGE_SELF, &before);
            Writer writer = type.make(out);
            const auto start = Clock::now();
            for (int y = 0; y < h; ++y) {
                // Row y is released at start + seconds * (y + 1) / h, so the last row lands about
                // `seconds` after start. For example, 20 s over 7000 rows is one row every 2.9 ms
                // or so. If put falls behind, sleep_until returns at once and rows follow as fast
                // as put returns.
                std::this_thread::sleep_until(
                    start + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(seconds * (y + 1) / h)));
                std::uint8_t* row = page.data() + rowBytes * y;
                // The row is copied into its place in the page before put, so the writer gets a
                // pointer into a page that fills top down.
                std::memcpy(row, image.constScanLine(y), rowBytes);
                writer.put(y, row);
            }
            // Taken after the final put, so done - last is the commit alone.
            const auto last = Clock::now();
            const bool ok = writer.commit();
            const auto done = Clock::now();
            // Dropping the writer releases the spools before the second rusage, so their teardown
            // counts in CPU but not in the tail.
            writer = {};
            rusage after{};
            getrusage(RUSAGE_SELF, &after);
            // A failed commit or a missing file stops this type's runs. Its line still prints,
            // from the runs gathered before.
            if (!ok || !std::filesystem::exists(out)) {
                std::fprintf(stderr, "%s: not written\n", type.name);
                break;
            }
            tails.push_back(std::chrono::duration<double, std::milli>(done - last).count());
            auto secs = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
            // Overwritten on each run, so the printed CPU time and size are those of the last
            // successful run, not medians.
            cpu = secs(after.ru_utime) + secs(after.ru_stime) - secs(before.ru_utime) -
                  secs(before.ru_stime);
            size = std::filesystem::file_size(out);
        }
        std::printf("%-4s %14.1f %14.1f %10.2f %10.2f\n", type.name, median(tails),
                    tails.empty() ? 0.0 : *std::max_element(tails.begin(), tails.end()), size / 1e6,
                    cpu);
        std::fflush(stdout);
    }
    return 0;
}
