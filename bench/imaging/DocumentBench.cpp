// Finish of a document of many pages: the PDF assembled from the pages' JPEG
// files (AssemblePdf, as Finish does it), beside img2pdf, which also puts
// JPEG files into a PDF unchanged. Pages: the simulated scanner's realistic
// A4 page at 300 dpi in colour, each page with its number drawn in, encoded
// as the scan encodes a colour page.
//
//   document_bench PAGE.ppm [pages] [runs] [work folder]
//     (defaults: 50 pages, 5 runs, /tmp/hotkey-document-bench)

#include "../BenchSupport.h"
#include "imaging/Encoders.h"
#include "imaging/PdfDocument.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A binary PPM of 8-bit samples.
bool readPpm(const std::string& path, imaging::Raster& raster) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (magic != "P6" || w <= 0 || h <= 0 || max != 255) return false;
    raster.width = w;
    raster.height = h;
    raster.bitsPerPixel = 24;
    raster.xDpi = raster.yDpi = 300;
    raster.stride = static_cast<std::size_t>(w) * 3;
    raster.pixels.resize(raster.stride * static_cast<std::size_t>(h));
    in.read(reinterpret_cast<char*>(raster.pixels.data()),
            static_cast<std::streamsize>(raster.pixels.size()));
    return bool(in);
}

// Page k's number as a dark block in the top margin: pages differ.
void markPage(imaging::Raster& raster, int k) {
    for (int y = 50; y < 150; ++y)
        for (int x = 100 + 40 * (k % 50); x < 130 + 40 * (k % 50); ++x)
            for (int c = 0; c < 3; ++c) raster.row(y)[3 * x + c] = 0;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: document_bench PAGE.ppm [pages] [runs] [work folder]\n");
        return 2;
    }
    const int pageCount = argc > 2 ? std::atoi(argv[2]) : 50;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    const std::string work = argc > 4 ? argv[4] : "/tmp/hotkey-document-bench";
    fs::create_directories(work);

    imaging::Raster page;
    if (!readPpm(argv[1], page)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<imaging::EncodedPage> pages;
    std::uintmax_t pageBytes = 0;
    for (int k = 0; k < pageCount; ++k) {
        imaging::Raster copy = page;
        markPage(copy, k);
        imaging::EncodedPage p;
        p.path = work + "/page" + std::to_string(k + 1) + ".jpg";
        if (!imaging::writeJpeg(copy, p.path, 75)) return 1;
        p.encoding = imaging::PageEncoding::ColourJpeg;
        p.width = page.width;
        p.height = page.height;
        p.dpi = {300, 300};
        pageBytes += fs::file_size(p.path);
        pages.push_back(p);
    }
    // The page files are read from the page cache, as right after the scans.
    std::vector<double> ours, peer;
    const std::string ourPdf = work + "/document.pdf", peerPdf = work + "/img2pdf.pdf";
    for (int r = 0; r < runs; ++r) {
        fs::remove(ourPdf);
        auto start = std::chrono::steady_clock::now();
        if (!imaging::AssemblePdf(pages, ourPdf)) return 1;
        ours.push_back(seconds(start));

        fs::remove(peerPdf);
        std::vector<std::string> args = {"img2pdf", "--output", peerPdf};
        for (const auto& p : pages) args.push_back(p.path);
        std::vector<const char*> argvPeer;
        for (const auto& a : args) argvPeer.push_back(a.c_str());
        argvPeer.push_back(nullptr);
        start = std::chrono::steady_clock::now();
        const pid_t pid = bench::spawn(argvPeer.data());
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || status != 0) {
            std::fprintf(stderr, "img2pdf failed\n");
            peer.push_back(-1);
            continue;
        }
        peer.push_back(seconds(start));
    }
    const std::uintmax_t size = fs::file_size(ourPdf);
    std::printf("%d pages of %d x %d at 300 dpi, colour JPEG; median of %d runs; load %s\n",
                pageCount, page.width, page.height, runs, bench::loadAverage().c_str());
    std::printf("Finish (AssemblePdf): %.3f s   img2pdf: %.3f s   ratio %.2f\n",
                bench::median(ours), bench::median(peer),
                bench::median(ours) / bench::median(peer));
    std::printf(
        "size: %.2f MB; pages' JPEG files %.2f MB; over them: %.0f bytes a page "
        "(limit 2048)\n",
        size / 1e6, pageBytes / 1e6,
        (static_cast<double>(size) - static_cast<double>(pageBytes)) / pageCount);
    if (fs::exists(peerPdf)) std::printf("img2pdf's file: %.2f MB\n", fs::file_size(peerPdf) / 1e6);
    return 0;
}
