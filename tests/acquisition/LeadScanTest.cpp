#include "Samples.h"
#include "Sandbox.h"

#include "PelorixDevice.h"
#include "acquisition/CLead.h"
#include "imaging/Convert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace acquisition;
namespace fs = std::filesystem;

namespace {

// The test device offers whole millimetres and cuts partial pixels.
int pixels(std::int32_t twips, int dpi) {
    const double mm = std::round(twips / 1440.0 * 25.4);
    return static_cast<int>(std::floor(mm / 25.4 * dpi + 1e-6));
}

constexpr std::int32_t kA4W = 11906, kA4H = 16838, k3x5W = 4320, k3x5H = 7200;

CLead testLead(PixelMode mode, int dpi, std::int32_t w = k3x5W, std::int32_t h = k3x5H) {
    CLead lead;
    lead.setSourceName("Pelorix Q9X3");
    lead.setPixelMode(mode);
    lead.setResolution(static_cast<std::int16_t>(dpi));
    lead.setAreaWidth(w);
    lead.setAreaHeight(h);
    return lead;
}

// A 300 dpi colour page read 4 KB at a time, so a scan can be cancelled
// part way through it.
CLead slowLead() {
    CLead lead = testLead(PixelMode::Colour, 300);
    lead.setDeviceOption("read-limit", "yes");
    lead.setDeviceOption("read-limit-size", "4096");
    return lead;
}

struct Counting : ScanMonitor {
    std::atomic<int> calls{0};
    std::uint64_t lastTotal = 0, lastReceived = 0;
    int cancelAfter = -1;                // progress reports
    std::uint64_t cancelAfterBytes = 0;  // or bytes received
    void progress(std::uint64_t received, std::uint64_t total) override {
        ++calls;
        lastReceived = received;
        lastTotal = total;
    }
    bool cancelRequested() const override {
        return (cancelAfter >= 0 && calls >= cancelAfter) ||
               (cancelAfterBytes > 0 && lastReceived >= cancelAfterBytes);
    }
};

// Runs check in a fresh process whose scanner configuration folder holds
// the given files: the scanner library reads its folder once per process.
// check returns what went wrong, empty for nothing.
template <typename Check>
void withSaneConfig(const std::string& name, const std::string& dll, const std::string& test,
                    Check check) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string dir = testsupport::sandbox() + "/sane-" + name;
            fs::create_directories(dir);
            std::ofstream(dir + "/dll.conf") << dll;
            std::ofstream(dir + "/test.conf") << test;
            ::setenv("SANE_CONFIG_DIR", dir.c_str(), 1);
            const std::string problems = check();
            std::fputs(problems.c_str(), stderr);
            std::_Exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LeadScan, PixelModesGiveTheirDepths) {
    struct Case {
        PixelMode mode;
        int bits;
    } cases[] = {{PixelMode::Colour, 24},
                 {PixelMode::Grey, 8},
                 {PixelMode::BlackWhite, 1},
                 {PixelMode::None, 8}};  // the device's own mode: grey
    for (const auto& c : cases) {
        CLead lead = testLead(c.mode, 100);
        Counting monitor;
        ASSERT_EQ(lead.acquire(monitor), kLeadOk) << lead.lastError();
        EXPECT_TRUE(lead.hasImage());
        EXPECT_EQ(lead.bitsPerPixel(), c.bits) << int(c.mode);
        EXPECT_EQ(lead.width(), pixels(k3x5W, 100));
        EXPECT_EQ(lead.height(), pixels(k3x5H, 100));
        EXPECT_EQ(lead.xResolution(), 100);
        EXPECT_EQ(lead.yResolution(), 100);
        EXPECT_GT(monitor.calls, 0);
        EXPECT_EQ(monitor.lastReceived, monitor.lastTotal);
    }
}

TEST(LeadScan, TheDevicesPictureArrivesIntact) {
    // The test device's grid: black and white squares of 10 mm.
    CLead lead = testLead(PixelMode::Grey, 254);
    lead.setDeviceOption("test-picture", "Grid");
    Counting monitor;
    ASSERT_EQ(lead.acquire(monitor), kLeadOk) << lead.lastError();
    const auto& img = lead.image();
    auto at = [&](int x, int y) { return img.row(y)[x]; };
    EXPECT_NE(at(50, 50), at(150, 50));  // 100 pixels = 10 mm apart
    EXPECT_EQ(at(50, 50), at(150, 150));

    CLead bilevel = testLead(PixelMode::BlackWhite, 254);
    bilevel.setDeviceOption("test-picture", "Grid");
    ASSERT_EQ(bilevel.acquire(monitor), kLeadOk);
    auto bit = [&](int x, int y) { return (bilevel.image().row(y)[x >> 3] >> (7 - (x & 7))) & 1; };
    EXPECT_EQ(bit(50, 50) * 255, at(50, 50));
    EXPECT_EQ(bit(150, 50) * 255, at(150, 50));
}

TEST(LeadScan, EveryFrameKindEndsAsOneImage) {
    struct Case {
        const char* what;
        PixelMode mode;
        std::vector<std::pair<std::string, std::string>> options;
        int bits;
        bool fixedWidth;  // the hand scanner is 11 cm wide
    } cases[] = {
        {"three-pass colour", PixelMode::Colour, {{"three-pass", "yes"}}, 24, false},
        {"three-pass colour, other order",
         PixelMode::Colour,
         {{"three-pass", "yes"}, {"three-pass-order", "GBR"}},
         24,
         false},
        {"16-bit grey", PixelMode::None, {{"depth", "16"}}, 8, false},
        {"16-bit colour", PixelMode::None, {{"mode", "Color"}, {"depth", "16"}}, 24, false},
        {"1-bit colour", PixelMode::None, {{"mode", "Color"}, {"depth", "1"}}, 24, false},
        {"unknown height", PixelMode::Grey, {{"hand-scanner", "yes"}}, 8, true},
        {"short reads",
         PixelMode::Colour,
         {{"read-limit", "yes"}, {"read-limit-size", "77"}},
         24,
         false},
        {"wasted pixels at line ends", PixelMode::Grey, {{"ppl-loss", "7"}}, 8, false},
    };
    for (const auto& c : cases) {
        CLead lead = testLead(c.mode, 75);
        lead.setDeviceOption("test-picture", "Color pattern");
        for (const auto& [k, v] : c.options) lead.setDeviceOption(k, v);
        Counting monitor;
        ASSERT_EQ(lead.acquire(monitor), kLeadOk) << c.what << ": " << lead.lastError();
        EXPECT_EQ(lead.bitsPerPixel(), c.bits) << c.what;
        EXPECT_GT(lead.height(), 0) << c.what;
        if (c.fixedWidth) {
            EXPECT_EQ(lead.width(), pixels(1440 * 110 / 25.4, 75)) << c.what;
        } else if (c.options[0].first != "ppl-loss") {
            EXPECT_EQ(lead.width(), pixels(k3x5W, 75)) << c.what;
            EXPECT_EQ(lead.height(), pixels(k3x5H, 75)) << c.what;
        }
        // Not a blank page: the pattern has more than one value.
        const auto& px = lead.image().pixels;
        EXPECT_NE(std::count(px.begin(), px.end(), px[0]), static_cast<long>(px.size())) << c.what;
    }
}

TEST(LeadScan, ThreePassGivesTheSameColoursAsOnePass) {
    CLead one = testLead(PixelMode::Colour, 50), three = testLead(PixelMode::Colour, 50);
    for (CLead* l : {&one, &three}) l->setDeviceOption("test-picture", "Color pattern");
    three.setDeviceOption("three-pass", "yes");
    three.setDeviceOption("three-pass-order", "BRG");
    Counting m;
    ASSERT_EQ(one.acquire(m), kLeadOk);
    ASSERT_EQ(three.acquire(m), kLeadOk);
    EXPECT_EQ(one.image().pixels, three.image().pixels);
}

TEST(LeadScan, ResolutionIsTheNearestTheDeviceOffersAndTheAreaFitsTheBed) {
    withSaneConfig("coarse", "test\n",
                   "resolution_min 75\nresolution_max 600\nresolution_quant 75\n"
                   "geometry_min 0\ngeometry_max 100\ngeometry_quant 1\n",
                   [] {
                       std::string problems;
                       struct Case {
                           int asked, got;
                       } cases[] = {{100, 75}, {120, 150}, {200, 225}, {1200, 600}, {50, 75}};
                       for (const auto& c : cases) {
                           CLead lead = testLead(PixelMode::Grey, c.asked, 1440, 1440);
                           Counting m;
                           if (lead.acquire(m) != kLeadOk) return lead.lastError();
                           if (lead.xResolution() != c.got || lead.width() != pixels(1440, c.got))
                               problems += std::to_string(c.asked) + " dpi gave " +
                                           std::to_string(lead.xResolution()) + "\n";
                       }
                       // A4 on a 100 mm bed is clamped to the bed.
                       CLead a4 = testLead(PixelMode::Grey, 75, kA4W, kA4H);
                       Counting m;
                       if (a4.acquire(m) != kLeadOk) return a4.lastError();
                       const int side = pixels(static_cast<std::int32_t>(1440 * 100 / 25.4), 75);
                       if (a4.width() != side || a4.height() != side)
                           problems += "A4 was not clamped to the bed\n";
                       return problems;
                   });
}

TEST(LeadScan, DeviceChoice) {
    Counting m;
    {
        // Nothing by the source name: the first device...
        CLead lead = testLead(PixelMode::Grey, 50);
        ASSERT_EQ(lead.acquire(m), kLeadOk);
        EXPECT_EQ(lead.deviceName(), "test:0");
        EXPECT_EQ(lead.deviceTitle(), "Noname frontend-tester");
    }
    ::setenv("SANE_DEFAULT_DEVICE", "test:1", 1);
    {
        // ...unless the user named one...
        CLead lead = testLead(PixelMode::Grey, 50);
        ASSERT_EQ(lead.acquire(m), kLeadOk);
        EXPECT_EQ(lead.deviceName(), "test:1");
        // ...and the device whose vendor and model match comes before both.
        lead.setSourceName("Noname frontend-tester");
        ASSERT_EQ(lead.acquire(m), kLeadOk);
        EXPECT_EQ(lead.deviceName(), "test:0");
    }
    ::unsetenv("SANE_DEFAULT_DEVICE");
}

TEST(LeadScan, NoDeviceIsAFailureWithAClearMessage) {
    withSaneConfig("none", "", "", [] {
        CLead lead = testLead(PixelMode::Grey, 50);
        Counting m;
        if (lead.acquire(m) != kLeadNoDevice || lead.hasImage()) return std::string("scanned");
        return lead.lastError().rfind("No scanner", 0) == 0 ? std::string() : lead.lastError();
    });
}

TEST(LeadScan, DeviceFailuresEndInFailureWithTheDevicesWords) {
    struct Case {
        const char* status;
        const char* words;
    } cases[] = {
        {"SANE_STATUS_JAMMED", "Document feeder jammed"},
        {"SANE_STATUS_NO_DOCS", "Document feeder out of documents"},
        {"SANE_STATUS_COVER_OPEN", "Scanner cover is open"},
        {"SANE_STATUS_DEVICE_BUSY", "Device busy"},
        {"SANE_STATUS_IO_ERROR", "Error during device I/O"},
        {"SANE_STATUS_NO_MEM", "Out of memory"},
        {"SANE_STATUS_ACCESS_DENIED", "Access to resource has been denied"},
        {"SANE_STATUS_INVAL", "Invalid argument"},
        {"SANE_STATUS_UNSUPPORTED", "Operation not supported"},
        {"SANE_STATUS_EOF", "the scanner sent no image data"},
    };
    for (const auto& c : cases) {
        // A page small enough to sit in the device's pipe whole.
        CLead lead = testLead(PixelMode::Colour, 50, 1440, 1440);
        lead.setImage(testsamples::sample(8));  // an earlier page does not survive
        lead.setDeviceOption("read-return-value", c.status);
        Counting m;
        const auto r = lead.acquire(m);
        EXPECT_TRUE(r == kLeadDeviceError || r == kLeadScanFailed) << c.status;
        EXPECT_EQ(lead.lastError(), c.words) << c.status;
        EXPECT_FALSE(lead.hasImage()) << c.status;
        EXPECT_EQ(lead.deviceTitle(), "Noname frontend-tester");
    }
}

TEST(LeadScan, CancelEndsSilentlyWithoutAnImage) {
    // From the device...
    CLead lead = testLead(PixelMode::Colour, 50, 1440, 1440);
    lead.setDeviceOption("read-return-value", "SANE_STATUS_CANCELLED");
    Counting m;
    EXPECT_EQ(lead.acquire(m), kLeadCancelled);
    EXPECT_TRUE(lead.lastError().empty());
    // ...and from the user, part way through the page.
    CLead slow = slowLead();
    Counting user;
    user.cancelAfter = 3;
    EXPECT_EQ(slow.acquire(user), kLeadCancelled);
    EXPECT_TRUE(slow.lastError().empty());
    EXPECT_FALSE(slow.hasImage());
    EXPECT_EQ(user.calls, 3);
    EXPECT_LT(user.lastReceived, user.lastTotal);
}

TEST(LeadScan, UnknownDeviceOptionIsNamed) {
    CLead lead = testLead(PixelMode::Grey, 50);
    lead.setDeviceOption("no-such-option", "1");
    Counting m;
    EXPECT_EQ(lead.acquire(m), kLeadScanFailed);
    EXPECT_NE(lead.lastError().find("no-such-option"), std::string::npos);
}

}  // namespace

namespace {

// The files a page can be written to while it arrives. All but the JPEG
// are what save() writes, at the page's own depth or, atLeast8, at 8 bits
// at least, as the profiles save them; the JPEG is what the conversion of
// the page's bitmap writes.
struct SpoolOutput {
    const char* ext;
    std::int16_t format;
    SpoolKind kind;
    bool atLeast8 = false;
    bool asSaved() const { return kind != SpoolKind::Jpeg; }
    std::int16_t bits(const CLead& lead) const {
        return atLeast8 && lead.bitsPerPixel() < 8 ? 8 : lead.bitsPerPixel();
    }
};
const SpoolOutput kSpoolOutputs[] = {
    {"tif", format::kTiff, SpoolKind::Tiff}, {"png", format::kPng, SpoolKind::Png},
    {"bmp", format::kBmp, SpoolKind::Bmp},   {"jpg", format::kJpeg, SpoolKind::Jpeg},
    {"pcx", format::kPcx, SpoolKind::Pcx},   {"tga", format::kTga, SpoolKind::Tga, true}};

// The kinds of page each is written of.
struct PageCase {
    PixelMode mode;
    bool threePass;  // rows are final in the last pass
};
const PageCase kPageCases[] = {{PixelMode::Colour, false},
                               {PixelMode::Grey, false},
                               {PixelMode::BlackWhite, false},
                               {PixelMode::Colour, true}};

std::string caseName(const SpoolOutput& o, const PageCase& c) {
    return std::string(o.ext) + " mode " + std::to_string(int(c.mode)) +
           (c.threePass ? " three-pass" : "");
}

TEST(LeadScan, SpooledBitmapMatchesTheSavedOne) {
    namespace fs = std::filesystem;
    const std::string dir = testsupport::sandbox() + "/spool";
    fs::create_directories(dir);
    for (const PageCase& c : kPageCases) {
        CLead lead = testLead(c.mode, 75);
        lead.setDeviceOption("test-picture", "Color pattern");
        if (c.threePass) lead.setDeviceOption("three-pass", "yes");
        lead.setSpools({{SpoolKind::Bmp, dir + "/spooled.bmp"}});
        Counting m;
        ASSERT_EQ(lead.acquire(m), kLeadOk);
        ASSERT_TRUE(lead.spooled(dir + "/spooled.bmp")) << int(c.mode);
        ASSERT_EQ(lead.save(dir + "/saved.bmp", format::kBmp, lead.bitsPerPixel(), 2), kLeadOk);
        EXPECT_EQ(testsamples::readAll(dir + "/spooled.bmp"),
                  testsamples::readAll(dir + "/saved.bmp"))
            << int(c.mode);
        fs::remove(dir + "/spooled.bmp");
        fs::remove(dir + "/saved.bmp");
    }
    // A page of unknown height is not spooled; a cancelled page leaves nothing.
    CLead hand = testLead(PixelMode::Grey, 50);
    hand.setDeviceOption("hand-scanner", "yes");
    hand.setSpools({{SpoolKind::Bmp, dir + "/spooled.bmp"}});
    Counting m;
    ASSERT_EQ(hand.acquire(m), kLeadOk);
    EXPECT_FALSE(hand.spooled(dir + "/spooled.bmp"));
    CLead cancelled = slowLead();
    cancelled.setSpools({{SpoolKind::Bmp, dir + "/spooled.bmp"}});
    Counting user;
    user.cancelAfter = 3;
    EXPECT_EQ(cancelled.acquire(user), kLeadCancelled);
    EXPECT_FALSE(cancelled.spooled(dir + "/spooled.bmp"));
    EXPECT_TRUE(testsamples::filesIn(dir).empty());
}

// Outputs written while the page arrives (TIFF, PNG, bitmap) are, byte for
// byte, what save() writes of the held page.
TEST(LeadScan, StreamedOutputsMatchTheSavedOnes) {
    namespace fs = std::filesystem;
    const std::string dir = testsupport::sandbox() + "/outputspool";
    fs::create_directories(dir);
    for (const SpoolOutput& o : kSpoolOutputs) {
        if (!o.asSaved()) continue;  // the JPEG's own test follows
        const std::string streamed = dir + "/streamed." + o.ext, saved = dir + "/saved." + o.ext;
        for (const PageCase& c : kPageCases) {
            SCOPED_TRACE(caseName(o, c));
            CLead lead = testLead(c.mode, 100);
            lead.setDeviceOption("test-picture", "Color pattern");
            if (c.threePass) lead.setDeviceOption("three-pass", "yes");
            lead.setSpools({{o.kind, streamed}});
            Counting m;
            ASSERT_EQ(lead.acquire(m), kLeadOk);
            ASSERT_TRUE(fs::exists(streamed));
            // Saving under the streamed name finds it written; elsewhere writes anew.
            ASSERT_EQ(lead.save(streamed, o.format, o.bits(lead), 0), kLeadOk);
            ASSERT_EQ(lead.save(saved, o.format, o.bits(lead), 0), kLeadOk);
            const auto bytes = testsamples::readAll(streamed);
            EXPECT_EQ(bytes, testsamples::readAll(saved));
            // A changed page is written again.
            ASSERT_EQ(lead.changeIntensity(500), kLeadOk);
            ASSERT_EQ(lead.save(streamed, o.format, o.bits(lead), 0), kLeadOk);
            EXPECT_NE(testsamples::readAll(streamed), bytes);
            fs::remove(streamed);
            fs::remove(saved);
        }
        // A cancelled page leaves nothing, and a page of unknown height is
        // written by save() alone.
        CLead cancelled = slowLead();
        cancelled.setSpools({{o.kind, streamed}});
        Counting user;
        user.cancelAfterBytes = 1200 * 1024;  // some bands are under way by then
        EXPECT_EQ(cancelled.acquire(user), kLeadCancelled);
        EXPECT_TRUE(testsamples::filesIn(dir).empty()) << o.ext;
        CLead hand = testLead(PixelMode::Grey, 50);
        hand.setDeviceOption("hand-scanner", "yes");
        hand.setSpools({{o.kind, streamed}});
        Counting m;
        ASSERT_EQ(hand.acquire(m), kLeadOk);
        EXPECT_TRUE(testsamples::filesIn(dir).empty()) << o.ext;
        ASSERT_EQ(hand.save(streamed, o.format, o.bits(hand), 0), kLeadOk);
        EXPECT_TRUE(fs::exists(streamed)) << o.ext;
        fs::remove(streamed);
    }
}

// The JPEG compressed while the page arrives is, byte for byte, what the
// conversion of the page's bitmap at the same quality writes.
TEST(LeadScan, SpooledJpegMatchesTheConvertedBitmap) {
    const std::string dir = testsupport::sandbox() + "/jpegspool";
    fs::create_directories(dir);
    const std::string bitmap = dir + "/scan.bmp", spooled = dir + "/spooled.jpg",
                      converted = dir + "/converted.jpg";
    for (const PixelMode mode : {PixelMode::Colour, PixelMode::Grey, PixelMode::BlackWhite}) {
        CLead lead = testLead(mode, 300);  // 900 x 1500: large enough for bands
        lead.setDeviceOption("test-picture", "Color pattern");
        lead.setSpools({{SpoolKind::Bmp, bitmap}, {SpoolKind::Jpeg, spooled, 40}});
        Counting m;
        ASSERT_EQ(lead.acquire(m), kLeadOk);
        ASSERT_TRUE(lead.spooled(spooled)) << int(mode);
        ASSERT_TRUE(imaging::ConvertImageFile(bitmap, converted, "Jpg", 40).ok) << int(mode);
        EXPECT_EQ(testsamples::readAll(spooled), testsamples::readAll(converted)) << int(mode);
        // A changed page no longer has it.
        ASSERT_EQ(lead.changeIntensity(500), kLeadOk);
        EXPECT_FALSE(lead.spooled(spooled));
        for (const auto& f : {bitmap, spooled, converted}) fs::remove(f);
    }
    // A small page is left to the conversion, a cancelled one writes nothing.
    CLead small = testLead(PixelMode::Colour, 75);
    small.setSpools({{SpoolKind::Jpeg, spooled, 40}});
    Counting m;
    ASSERT_EQ(small.acquire(m), kLeadOk);
    EXPECT_FALSE(small.spooled(spooled));
    CLead cancelled = slowLead();
    cancelled.setSpools({{SpoolKind::Jpeg, spooled, 40}});
    Counting user;
    user.cancelAfterBytes = 1200 * 1024;  // some bands are under way by then
    EXPECT_EQ(cancelled.acquire(user), kLeadCancelled);
    EXPECT_FALSE(cancelled.spooled(spooled));
    EXPECT_TRUE(testsamples::filesIn(dir).empty());
}

// A page not held writes the files asked for with the bytes a held page's
// do, and keeps only its size: nothing else can be written of it. A page
// that cannot be written while it arrives (three passes) is held even so.
TEST(LeadScan, APageNotHeldWritesTheSameFilesAndKeepsNoPixels) {
    const std::string dir = testsupport::sandbox() + "/nothold";
    fs::create_directories(dir);
    for (const SpoolOutput& o : kSpoolOutputs) {
        for (const PageCase& c : kPageCases) {
            if (!o.asSaved() && c.mode == PixelMode::BlackWhite) continue;
            SCOPED_TRACE(caseName(o, c));
            std::vector<std::uint8_t> bytes[2];
            for (bool hold : {true, false}) {
                const std::string file = dir + "/page." + o.ext;
                CLead lead = testLead(c.mode, 300);
                lead.setDeviceOption("test-picture", "Color pattern");
                if (c.threePass) lead.setDeviceOption("three-pass", "yes");
                lead.setSpools({{o.kind, file, 60}});  // the quality is the JPEG's
                lead.setHoldPage(hold);
                Counting m;
                ASSERT_EQ(lead.acquire(m), kLeadOk);
                EXPECT_TRUE(lead.hasImage());
                EXPECT_EQ(lead.holdsPixels(), hold || c.threePass);
                EXPECT_EQ(lead.width(), pixels(k3x5W, 300));
                EXPECT_EQ(lead.height(), pixels(k3x5H, 300));
                // Three passes leave the JPEG to save().
                if (!o.asSaved() && c.threePass) {
                    ASSERT_EQ(lead.save(file, o.format, 0, 2 + (100 - 60) * 253 / 99), kLeadOk);
                } else if (o.asSaved()) {
                    ASSERT_EQ(lead.save(file, o.format, o.bits(lead), 0), kLeadOk);
                }
                bytes[hold] = testsamples::readAll(file);
                if (!lead.holdsPixels()) {
                    EXPECT_EQ(lead.save(dir + "/other.bmp", format::kBmp, 0, 0), kLeadWriteFailed);
                    EXPECT_EQ(lead.changeIntensity(100), kLeadNoImage);
                }
                fs::remove(file);
            }
            EXPECT_FALSE(bytes[true].empty());
            EXPECT_EQ(bytes[false], bytes[true]);
        }
    }
    EXPECT_TRUE(testsamples::filesIn(dir).empty());
}

// A released page's memory goes back to the system at once: the process is
// no larger after than before the page.
TEST(LeadScan, AReleasedPagesMemoryGoesBackAtOnce) {
    const auto resident = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) * 1024;
        return 0L;
    };
    CLead lead = testLead(PixelMode::Colour, 300, kA4W, kA4H);
    ScanMonitor quiet;
    ASSERT_EQ(lead.acquire(quiet), kLeadOk);
    lead.releaseImage();
    const long before = resident();
    ASSERT_EQ(lead.acquire(quiet), kLeadOk);
    const long page = static_cast<long>(lead.image().pixels.size());
    ASSERT_GT(page, 20L << 20);
    EXPECT_GT(resident(), before + page / 2);
    lead.releaseImage();
    EXPECT_FALSE(lead.hasImage());
    EXPECT_LT(resident(), before + page / 8);
}

}  // namespace
