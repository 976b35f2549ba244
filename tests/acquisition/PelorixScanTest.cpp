// Scans from the simulated Pelorix Q9X3: found by its vendor and model, the
// area and resolution the program asks for, the device's own failures, and
// a realistic page through the writers. (The SANE test device keeps what
// only it shows: three-pass frames, pages of unknown height.)
#include "Decode.h"
#include "PelorixDevice.h"
#include "Sandbox.h"

#include "acquisition/ScanTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace acquisition;
using testsupport::PelorixDevice;

namespace {

ScanRequest request(PixelMode mode, int dpi, double widthMm, double heightMm) {
    ScanRequest r;
    r.sourceName = "Pelorix Q9X3";
    r.mode = mode;
    r.resolution = dpi;
    r.widthMm = widthMm;
    r.heightMm = heightMm;
    return r;
}

// The realistic page as the device sees it at 300 dpi: RGB rows of 2480.
const testsupport::PageImage& page() {
    return testsupport::realisticPageImage();
}

TEST(PelorixScan, IsFoundByVendorAndModelWhereverItIsListed) {
    PelorixDevice device;
    device.listTestDeviceFirst();
    struct Case {
        const char* source;
        const char* defaultDevice;  // SANE_DEFAULT_DEVICE, or none
        const char* name;
    } cases[] = {
        {"Pelorix Q9X3", nullptr, PelorixDevice::kName},
        {"Pelorix Q9X3", "test:0", PelorixDevice::kName},
        {"Another Scanner", nullptr, "test:0"},  // else the first device
        {"Another Scanner", "test:1", "test:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " / " + (c.defaultDevice ? c.defaultDevice : "-"));
        if (c.defaultDevice)
            ::setenv("SANE_DEFAULT_DEVICE", c.defaultDevice, 1);
        else
            ::unsetenv("SANE_DEFAULT_DEVICE");
        ScanRequest r = request(PixelMode::Grey, 50, 20, 20);
        r.sourceName = c.source;
        ScanMonitor monitor;
        const ScanOutcome out = scanPage(r, monitor);
        EXPECT_TRUE(out.ok()) << out.message();
        EXPECT_EQ(out.deviceName, c.name);
        if (out.deviceName == PelorixDevice::kName) {
            EXPECT_EQ(out.deviceTitle, "Pelorix Q9X3");
        }
    }
    ::unsetenv("SANE_DEFAULT_DEVICE");
}

// The program's resolutions and areas, down to the pixel, with the page's
// own pixels in the rows where it lies 1:1.
TEST(PelorixScan, AreaAndResolutionGiveThePixelsAsked) {
    PelorixDevice device;
    struct Case {
        PixelMode mode;
        int dpi;
        double width, height;
        int pixels, rows, bits;
    } cases[] = {
        {PixelMode::Colour, 300, 210, 297, 2480, 3508, 24},
        {PixelMode::Grey, 150, 100, 50, 591, 295, 8},
        {PixelMode::BlackWhite, 600, 216, 297, 5102, 7016, 1},
        {PixelMode::Grey, 1200, 20, 10, 945, 472, 8},
        {PixelMode::Colour, 50, 400, 400, 425, 585, 24},  // clamped to the bed
        {PixelMode::Grey, 100, 127, 76.2, 500, 300, 8},   // 5 x 3 inches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi, " + std::to_string(c.width) + " mm");
        ScanMonitor monitor;
        const ScanOutcome out = scanPage(request(c.mode, c.dpi, c.width, c.height), monitor);
        ASSERT_TRUE(out.ok()) << out.message();
        EXPECT_EQ(out.image.width, c.pixels);
        EXPECT_EQ(out.image.height, c.rows);
        EXPECT_EQ(out.image.bitsPerPixel, c.bits);
        EXPECT_EQ(out.image.xDpi, c.dpi);
        if (c.dpi != 300) continue;
        int wrong = 0;
        for (int y = 0; y < c.rows; y += 7)
            for (int x = 0; x < c.pixels; ++x)
                wrong += std::memcmp(out.image.row(y) + x * 3, page().at(x, y), 3) != 0;
        EXPECT_EQ(wrong, 0) << "pixels that differ from the page";
    }
}

TEST(PelorixScan, DeviceFailuresAreReportedAndLeaveNoSpool) {
    PelorixDevice device;
    struct Case {
        const char* status;
        const char* message;
    } cases[] = {
        {"jammed", "Document feeder jammed"},    {"no-docs", "Document feeder out of documents"},
        {"cover-open", "Scanner cover is open"}, {"io-error", "Error during device I/O"},
        {"device-busy", "Device busy"},
    };
    const std::string spool = testsupport::sandbox() + "/TempFile001.bmp";
    for (const Case& c : cases)
        for (const char* when : {"", "@100"}) {
            SCOPED_TRACE(std::string(c.status) + when);
            device.setStatus(std::string(c.status) + when);
            ScanRequest r = request(PixelMode::Colour, 150, 210, 297);
            r.spools = {{acquisition::SpoolKind::Bmp, spool}};
            ScanMonitor monitor;
            const ScanOutcome out = scanPage(r, monitor);
            EXPECT_EQ(out.status, ScanOutcome::Status::DeviceError);
            EXPECT_EQ(out.message(), c.message);
            EXPECT_EQ(out.deviceTitle, "Pelorix Q9X3");
            EXPECT_EQ(out.image.width, 0);
            EXPECT_FALSE(std::filesystem::exists(spool));
        }
    device.setStatus("none");
    ScanMonitor monitor;
    EXPECT_TRUE(scanPage(request(PixelMode::Grey, 50, 50, 50), monitor).ok());
}

// Another program holds the scanner, as the button monitor or scanbd may.
TEST(PelorixScan, AScannerInUseElsewhereIsBusy) {
    // A configuration of its own, so its log holds only this test's events.
    PelorixDevice device("pelorix-elsewhere");
    device.setPace(50);  // the other scan lasts while we try
    const char* argv[] = {"scanimage", "-d", PelorixDevice::kName, "--resolution", "300", nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t other = 0;
    ASSERT_EQ(
        ::posix_spawnp(&other, "scanimage", &files, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    ASSERT_TRUE(testsupport::waitUntil([&] { return device.count("start ") == 1; }));
    ScanMonitor monitor;
    const ScanOutcome out = scanPage(request(PixelMode::Grey, 50, 50, 50), monitor);
    EXPECT_EQ(out.status, ScanOutcome::Status::DeviceError);
    EXPECT_EQ(out.message(), "Device busy");
    EXPECT_EQ(device.count("busy"), 1);
    ::kill(other, SIGTERM);  // scanimage cancels its scan
    int status = 0;
    ::waitpid(other, &status, 0);
}

// The realistic page through the encoders that write while it arrives.
TEST(PelorixScan, TheRealisticPageReachesTheSpooledFiles) {
    PelorixDevice device;
    ScanRequest r = request(PixelMode::Colour, 300, 210, 297);
    const std::string jpegPath = testsupport::sandbox() + "/page.jpg";
    const std::string tiffPath = testsupport::sandbox() + "/page.tif";
    r.spools = {{acquisition::SpoolKind::Jpeg, jpegPath, 75},
                {acquisition::SpoolKind::Tiff, tiffPath}};
    ScanMonitor monitor;
    const ScanOutcome out = scanPage(r, monitor);
    ASSERT_TRUE(out.ok()) << out.message();
    ASSERT_EQ(out.spooled, std::vector<bool>({true, true}));
    testdecode::Rgb original;
    original.width = page().width;
    original.height = page().height;
    original.pixels = page().rgb;
    EXPECT_EQ(testdecode::maxDifference(testdecode::tiff(tiffPath), original), 0);
    const testdecode::Rgb jpeg = testdecode::jpeg(jpegPath);
    ASSERT_EQ(jpeg.width, 2480) << jpeg.why;
    // Text and photograph survive quality 75 with a small average error...
    EXPECT_LT(testdecode::meanDifference(jpeg, original), 4.0);
    // ...and the file is the size of a real scan of a printed page, not of
    // a synthetic pattern.
    const auto size = std::filesystem::file_size(jpegPath);
    EXPECT_GT(size, 400u * 1024);
    EXPECT_LT(size, 4u * 1024 * 1024);
}

}  // namespace
