// Conversion benchmark on a 600 dpi page of 200 x 200 mm (4724 x 4724) in
// colour, grey and black and white: our BMP reader, each conversion and each
// PDF form, beside ImageMagick and GraphicsMagick doing the same conversion
// with the same settings. Every measurement runs in its own process, so the
// peak resident size is that of the work alone.
//
//   imaging_bench [work folder] [runs]

#include "files/Parallel.h"
#include "imaging/BmpLayout.h"
#include "imaging/Convert.h"
#include "imaging/ImageCodec.h"
#include "imaging/Raster.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Lets posix_spawnp hand this process's environment to each child.
extern char** environ;

namespace {

// 200 mm at 600 dpi: 200 / 25.4 * 600 is about 4724 pixels a side.
constexpr int kSide = 4724;

// One measurement of a child command. When ok is false, the row prints dashes for it.
struct Measure {
    double seconds = 0;
    double cpu = 0;  // user + system
    double peakMb = 0;
    std::uintmax_t bytes = 0;
    bool ok = false;
};

// Runs argv in a child; best wall time of `runs`, peak RSS of the best run.
Measure measure(const std::vector<std::string>& argv, const std::string& output, int runs) {
    Measure best;
    for (int i = 0; i < runs; ++i) {
        // The output is removed before each run, so the exists check afterwards proves that this
        // run wrote it.
        std::filesystem::remove(output);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The children's stdout and stderr go to /dev/null, so the peer tools' messages do not mix
        // into the table.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) return best;
        int status = 0;
        rusage usage{};
        // wait4 returns the rusage of this child alone, so CPU time and ru_maxrss belong to that
        // one process. ru_maxrss is in kilobytes on Linux, hence the division by 1024.
        wait4(pid, &status, 0, &usage);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        posix_spawn_file_actions_destroy(&actions);
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                        (output.empty() || std::filesystem::exists(output));
        // A single failed run discards any earlier good runs: the result is a Measure with ok
        // false.
        if (!ok) return Measure{};
        // Every kept field comes from the fastest run, so CPU time, peak and size all match the
        // wall time shown.
        if (!best.ok || seconds < best.seconds) {
            best.ok = true;
            best.seconds = seconds;
            best.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 +
                       usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
            best.peakMb = usage.ru_maxrss / 1024.0;
            // An empty output path, as for --read or --make, means there is no file to size.
            best.bytes = output.empty() ? 0 : std::filesystem::file_size(output);
        }
    }
    return best;
}

// A deterministic page: paper with scanner noise, lines of "text", and a
// photograph with smooth colours.
void makePages(const std::string& dir) {
    std::uint32_t seed = 0x9E3779B9u;
    // A xorshift step on a fixed seed, so every page comes out the same. It returns seed % 7 - 3,
    // that is -3 to 3.
    auto noise = [&seed]() {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return static_cast<int>(seed % 7) - 3;
    };
    imaging::Raster colour, grey, bilevel;
    colour.width = grey.width = bilevel.width = kSide;
    colour.height = grey.height = bilevel.height = kSide;
    colour.xDpi = colour.yDpi = grey.xDpi = grey.yDpi = bilevel.xDpi = bilevel.yDpi = 600;
    colour.bitsPerPixel = 24;
    grey.bitsPerPixel = 8;
    bilevel.bitsPerPixel = 1;
    colour.stride = 3 * kSide;
    grey.stride = kSide;
    // Bits are rounded up to whole bytes: (4724 + 7) / 8 = 591 bytes for 4724 bits.
    bilevel.stride = (kSide + 7) / 8;
    colour.pixels.resize(colour.stride * kSide);
    grey.pixels.resize(grey.stride * kSide);
    // Only the bilevel raster is zeroed, because its bits are only ever ORed in. Colour and grey
    // are written at every pixel.
    bilevel.pixels.assign(bilevel.stride * kSide, 0);
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            int r = 245, g = 243, b = 238;  // paper
            const bool photo = x > 600 && x < 4100 && y > 2600 && y < 4300;
            if (photo) {
                // u and v run from 0 to 1 across the 3500 x 1700 photo region, so the gradients
                // span it exactly.
                const double u = (x - 600) / 3500.0, v = (y - 2600) / 1700.0;
                r = static_cast<int>(40 + 180 * u * (1 - v) + 30 * std::sin(x / 90.0));
                g = static_cast<int>(60 + 150 * v + 25 * std::cos(y / 70.0));
                b = static_cast<int>(200 - 120 * u * v + 20 * std::sin((x + y) / 150.0));
            } else if (y > 400 && y < 2400 && x > 500 && x < 4200) {
                // Text lines: 60-pixel lines, glyph-like strokes.
                const int line = (y - 400) % 90, col = (x - 500) % 40;
                // Gives 11 values per cell; cells with 8 or more stay blank, leaving gaps between
                // words.
                const int word = ((x - 500) / 40 * 7 + (y - 400) / 90 * 13) % 11;
                // Ink only falls in the first 50 of every 90 rows. Within a cell it is a 6-pixel
                // vertical stroke, plus bars 30 pixels wide in rows where line % 25 < 5.
                if (line < 50 && word < 8 && ((col < 6) || (line % 25 < 5 && col < 30)))
                    r = g = b = 25;
            }
            // Red and green take the same noise and blue takes fresh noise, so a pixel's red and
            // green move together.
            const int n = noise();
            r = std::clamp(r + n, 0, 255);
            g = std::clamp(g + n, 0, 255);
            b = std::clamp(b + noise(), 0, 255);
            std::uint8_t* c = colour.row(y) + 3 * x;
            c[0] = static_cast<std::uint8_t>(r);
            c[1] = static_cast<std::uint8_t>(g);
            c[2] = static_cast<std::uint8_t>(b);
            // The weights sum to 256, so >> 8 divides by 256. White at 255 stays 255.
            const int level = (77 * r + 150 * g + 29 * b) >> 8;
            grey.row(y)[x] = static_cast<std::uint8_t>(level);
            // The photo is ordered-dithered: table values 0 to 15 become thresholds 8 to 248.
            // Elsewhere the fixed threshold is 128. Pixels are packed most significant bit first,
            // so x % 8 == 0 sets 0x80.
            const int threshold = photo ? bayer[y & 3][x & 3] * 16 + 8 : 128;
            if (level >= threshold)
                bilevel.row(y)[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    imaging::writeBmp(colour, dir + "/colour.bmp");
    imaging::writeBmp(grey, dir + "/grey.bmp");
    imaging::writeBmp(bilevel, dir + "/bilevel.bmp");
}

// --- work done in the child processes ---------------------------------------

int childConvert(const std::string& src, const std::string& dst, const std::string& ext) {
    // Exit status 0 on success, which is what measure checks.
    return imaging::ConvertImageFile(src, dst, ext, 50) ? 0 : 1;
}

int childRead(const std::string& src) {
    files::DiskFile file;
    if (!file.Open(src, files::DiskFile::modeRead)) return 1;
    imaging::CImageCodec codec("/tmp");
    std::unique_ptr<imaging::CImage> image;
    // ReadBmp's result becomes the exit status, so a non-zero result reads as a failed run.
    return codec.ReadBmp(&file, image);
}

// The File profile's PDF route: colour through a JPEG intermediate made by
// the conversion, grey and black and white through the image object.
int childPdf(const std::string& src, const std::string& dst, const std::string& temp) {
    files::MappedFile map;
    imaging::BmpLayout bmp;
    // Parsing the header from a mapping gives the bit depth without decoding the pixels.
    if (!map.map(src) || imaging::parseBmp(map.data(), map.size(), bmp) != imaging::BmpCheck::Ok)
        return 1;
    std::unique_ptr<imaging::CImage> image;
    if (bmp.bitsPerPixel == 24) {
        // The colour route carries only the size; the page comes from the JPEG.
        image = std::make_unique<imaging::CImage>();
        image->Create(3, 8, bmp.width, bmp.height, 0, 0);
        // The mapping is dropped before the JPEG is encoded, so its pages no longer count in this
        // child's resident size.
        map.unmap();
        // The JPEG is written under kJpegIntermediateName in temp, the same folder passed to
        // WritePdfFile below.
        if (!imaging::SaveImageFile(src, temp + "/" + imaging::kJpegIntermediateName, "image/jpeg",
                                    nullptr))
            return 1;
    } else {
        map.unmap();
        files::DiskFile file;
        if (!file.Open(src, files::DiskFile::modeRead)) return 1;
        imaging::CImageCodec reader(temp);
        if (reader.ReadBmp(&file, image) != 0) return 1;
    }
    return imaging::WritePdfFile(*image, dst, temp, {}) ? 0 : 1;
}

std::string selfPath() {
    // The children re-run this same binary with a mode flag, so its path is read from
    // /proc/self/exe.
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

void row(const char* task, const char* what, const Measure& ours, const Measure& im,
         const Measure& gm, double rawMb) {
    auto cell = [](const Measure& m) {
        char t[64];
        if (!m.ok) return std::string("      -       -          -");
        std::snprintf(t, sizeof t, "%6.2fs %6.2fs %8.2fMB", m.seconds, m.cpu, m.bytes / 1e6);
        return std::string(t);
    };
    // The faster peer is chosen by wall time among those that succeeded. For example, ours at 1.0
    // s against 2.0 s gives a wall ratio of 0.50.
    std::optional<Measure> faster;
    for (const Measure* m : {&im, &gm})
        if (m->ok && (!faster || m->seconds < faster->seconds)) faster = *m;
    char ratio[64] = "   -     -     -";
    if (ours.ok && faster)
        std::snprintf(ratio, sizeof ratio, "%5.2f %5.2f %5.2f", ours.seconds / faster->seconds,
                      ours.cpu / faster->cpu, double(ours.bytes) / faster->bytes);
    // The last column puts our peak RSS beside the limit 1.3 x raw + 30. For colour, raw is 3 *
    // 4724 * 4724 / 1048576, about 63.8 MB, so the limit is about 113 MB.
    std::printf("%-8s %-8s %s | %s | %s | %s | %5.0fMB /%4.0f\n", task, what, cell(ours).c_str(),
                cell(im).c_str(), cell(gm).c_str(), ratio, ours.peakMb, 1.3 * rawMb + 30);
}

}  // namespace

int main(int argc, char** argv) {
    // The child modes are checked first, each with an exact argument count. Any other first
    // argument is taken as the work folder.
    if (argc >= 2 && std::strcmp(argv[1], "--convert") == 0 && argc == 5)
        return childConvert(argv[2], argv[3], argv[4]);
    if (argc >= 2 && std::strcmp(argv[1], "--read") == 0 && argc == 3) return childRead(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "--make") == 0 && argc == 3) {
        makePages(argv[2]);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--pdf") == 0 && argc == 5)
        return childPdf(argv[2], argv[3], argv[4]);

    const std::string dir = argc >= 2 ? argv[1] : "/tmp/hotkey-imaging-bench";
    const int runs = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 3;
    std::filesystem::create_directories(dir + "/out");
    std::filesystem::create_directories(dir + "/tmp");
    const std::string self = selfPath();
    // In a child: this process must stay small, as its children inherit its
    // peak resident size until they exec.
    if (!std::filesystem::exists(dir + "/bilevel.bmp")) measure({self, "--make", dir}, "", 1);
    // Falls back to plain convert, which posix_spawnp then looks up on PATH.
    const std::string im = std::filesystem::exists("/usr/bin/convert-im6.q16")
                               ? "/usr/bin/convert-im6.q16"
                               : "convert";
    std::printf(
        "4724 x 4724, best of %d runs: wall time, CPU time (user + system), output size.\n"
        "Ratios: ours / the faster peer (by wall time). Peak RSS of ours / its limit,\n"
        "1.3 x the raw page + 30 MB. %d threads.\n",
        runs, files::workerThreads());
    std::printf("%-8s %-8s %-26s | %-26s | %-26s | %-17s | %s\n", "source", "task",
                "ours: wall cpu size", "ImageMagick convert", "GraphicsMagick gm convert",
                " wall   cpu  size", "RSS / limit");
    // rawMb is the unpacked page size: 3 bytes a pixel for colour, 1 for grey, an eighth for
    // bilevel.
    struct Page {
        const char* name;
        double rawMb;
    } pages[] = {{"colour", 3.0 * kSide * kSide / 1048576},
                 {"grey", 1.0 * kSide * kSide / 1048576},
                 {"bilevel", kSide / 8.0 * kSide / 1048576}};
    for (const Page& page : pages) {
        const std::string src = dir + "/" + page.name + ".bmp";
        // The BMP read has no peer, so the two empty Measures print dashes.
        row(page.name, "BMP read", measure({self, "--read", src}, "", runs), {}, {}, page.rawMb);
        // Ours gets the capitalised extension; file names use the lower-case form.
        for (const std::string ext : {"Jpg", "Png", "Gif", "Tif", "Bmp"}) {
            std::string lower = ext;
            for (char& c : lower) c = static_cast<char>(std::tolower(c));
            const std::string ours = dir + "/out/ours." + lower;
            const std::string theirs = dir + "/out/theirs." + lower;
            std::vector<std::string> settings;
            // Both peers get the same settings: JPEG quality 50 and uncompressed TIFF.
            if (ext == "Jpg") settings = {"-quality", "50"};
            if (ext == "Tif") settings = {"-compress", "None"};
            // Builds the peer command as the tool, the source, the settings and the output, in
            // that order.
            auto peer = [&](std::vector<std::string> cmd) {
                cmd.push_back(src);
                cmd.insert(cmd.end(), settings.begin(), settings.end());
                cmd.push_back(theirs);
                return measure(cmd, theirs, runs);
            };
            const Measure m = measure({self, "--convert", src, ours, ext}, ours, runs);
            const Measure i = peer({im});
            const Measure g = peer({"gm", "convert"});
            row(page.name, ("to " + ext).c_str(), m, i, g, page.rawMb);
        }
        const std::string pdf = dir + "/out/ours.pdf";
        // For PDF, the peers are given -quality 50 directly, and ours runs the File profile's
        // route in a child.
        row(page.name, "PDF", measure({self, "--pdf", src, pdf, dir + "/tmp"}, pdf, runs),
            measure({im, src, "-quality", "50", dir + "/out/theirs.pdf"}, dir + "/out/theirs.pdf",
                    runs),
            measure({"gm", "convert", src, "-quality", "50", dir + "/out/theirs.pdf"},
                    dir + "/out/theirs.pdf", runs),
            page.rawMb);
    }
    return 0;
}
