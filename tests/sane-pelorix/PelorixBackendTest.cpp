// The simulated Pelorix Q9X3 seen through SANE's dll backend, as every
// frontend sees it.
#include "PelorixDevice.h"

#include <gtest/gtest.h>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using testsupport::PelorixDevice;

namespace {

class PelorixBackend : public ::testing::Test {
  protected:
    // sane_init runs once per test, after the fixture's device_ member has been constructed, so
    // each test begins with a fresh simulated device and a freshly initialised SANE library.
    void SetUp() override { ASSERT_EQ(sane_init(nullptr, nullptr), SANE_STATUS_GOOD); }
    // The handle is closed before sane_exit because no handle may outlive the library. Tests that
    // close the handle themselves set handle_ back to nullptr so it is not closed twice.
    void TearDown() override {
        if (handle_) sane_close(handle_);
        sane_exit();
    }

    SANE_Handle open() {
        // EXPECT rather than ASSERT, so a failed open is recorded and the test goes on with a null
        // handle; the calls that follow then fail on their own checks.
        EXPECT_EQ(sane_open(PelorixDevice::kName, &handle_), SANE_STATUS_GOOD);
        return handle_;
    }

    // Finds an option's index by its name. The loop starts at 1 because SANE reserves option 0 for
    // the option count. It ends when the backend returns no descriptor, and then gives -1, which
    // later calls pass on to the backend as an invalid index.
    int option(const char* name) {
        for (SANE_Int i = 1;; ++i) {
            const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
            if (!d) return -1;
            if (d->name && std::strcmp(d->name, name) == 0) return i;
        }
    }
    const SANE_Option_Descriptor* descriptor(const char* name) {
        int i = option(name);
        return i < 0 ? nullptr : sane_get_option_descriptor(handle_, i);
    }
    // Sets one word-sized option by name and returns the backend's status. A clamped or rounded
    // value written back into w is dropped here; tests that need that value call
    // sane_control_option directly.
    SANE_Status setWord(const char* name, SANE_Word w) {
        return sane_control_option(handle_, option(name), SANE_ACTION_SET_VALUE, &w, nullptr);
    }
    SANE_Status setMode(const char* mode) {
        // A writable, zero-filled 32-byte buffer, since SET_VALUE may write an adjusted value back
        // into it. snprintf cuts longer names to 31 characters and keeps the terminator.
        char value[32] = {};
        std::snprintf(value, sizeof value, "%s", mode);
        return sane_control_option(handle_, option(SANE_NAME_SCAN_MODE), SANE_ACTION_SET_VALUE,
                                   value, nullptr);
    }
    // Coordinates are millimetres, packed as SANE fixed-point words. Each step ASSERTs, so a
    // rejected corner ends only this helper; callers carry on with the area unchanged.
    void setArea(double l, double t, double r, double b) {
        ASSERT_EQ(setWord(SANE_NAME_SCAN_TL_X, SANE_FIX(l)), SANE_STATUS_GOOD);
        ASSERT_EQ(setWord(SANE_NAME_SCAN_TL_Y, SANE_FIX(t)), SANE_STATUS_GOOD);
        ASSERT_EQ(setWord(SANE_NAME_SCAN_BR_X, SANE_FIX(r)), SANE_STATUS_GOOD);
        ASSERT_EQ(setWord(SANE_NAME_SCAN_BR_Y, SANE_FIX(b)), SANE_STATUS_GOOD);
    }
    SANE_Word sensor(const char* name) {
        // Starts at -1 so that a read that fails and writes nothing stands out from the 0 and 1 a
        // button reports.
        SANE_Word v = -1;
        EXPECT_EQ(sane_control_option(handle_, option(name), SANE_ACTION_GET_VALUE, &v, nullptr),
                  SANE_STATUS_GOOD);
        return v;
    }

    // Reads a page to its end; the status that ended it.
    SANE_Status readAll(std::vector<SANE_Byte>* bytes) {
        // Returns the status that ended the loop. A complete page ends with SANE_STATUS_EOF;
        // anything else means an error or a cancel. Bytes are appended only while the status is
        // GOOD.
        SANE_Byte buffer[8192];
        for (;;) {
            SANE_Int len = 0;
            SANE_Status st = sane_read(handle_, buffer, sizeof buffer, &len);
            if (st != SANE_STATUS_GOOD) return st;
            bytes->insert(bytes->end(), buffer, buffer + len);
        }
    }

    // The simulated device that the backend talks to. Tests drive its page, pace, failures and
    // buttons, and read its log through count().
    PelorixDevice device_;
    SANE_Handle handle_ = nullptr;
};

using testsupport::PageImage;

TEST_F(PelorixBackend, IsFoundAsThePelorixFlatbed) {
    const SANE_Device** list = nullptr;
    ASSERT_EQ(sane_get_devices(&list, SANE_TRUE), SANE_STATUS_GOOD);
    // SANE's device list ends with a null entry, so checking list[1] shows that exactly one device
    // is found.
    ASSERT_NE(list[0], nullptr);
    EXPECT_STREQ(list[0]->name, PelorixDevice::kName);
    EXPECT_STREQ(list[0]->vendor, "Pelorix");
    EXPECT_STREQ(list[0]->model, "Q9X3");
    EXPECT_STREQ(list[0]->type, "flatbed scanner");
    EXPECT_EQ(list[1], nullptr);
}

TEST_F(PelorixBackend, OffersTheOptionsOfItsClass) {
    open();
    const SANE_Option_Descriptor* mode = descriptor(SANE_NAME_SCAN_MODE);
    ASSERT_TRUE(mode);
    ASSERT_EQ(mode->constraint_type, SANE_CONSTRAINT_STRING_LIST);
    std::vector<std::string> modes;
    for (auto s = mode->constraint.string_list; *s; ++s) modes.push_back(*s);
    EXPECT_EQ(modes, (std::vector<std::string>{"Color", "Gray", "Lineart"}));

    const SANE_Option_Descriptor* res = descriptor(SANE_NAME_SCAN_RESOLUTION);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->constraint_type, SANE_CONSTRAINT_WORD_LIST);
    // In a SANE word list, element 0 holds the count and the values follow it, hence the + 1
    // offsets.
    std::vector<int> dpis(res->constraint.word_list + 1,
                          res->constraint.word_list + 1 + res->constraint.word_list[0]);
    EXPECT_EQ(dpis, (std::vector<int>{50, 100, 150, 200, 300, 400, 600, 1200}));

    struct Side {
        const char* name;
        double max;
    };
    // The maxima are A4-sized, 216 by 297 mm, and are read back from fixed-point words.
    for (Side side : {Side{SANE_NAME_SCAN_TL_X, 216}, Side{SANE_NAME_SCAN_BR_X, 216},
                      Side{SANE_NAME_SCAN_TL_Y, 297}, Side{SANE_NAME_SCAN_BR_Y, 297}}) {
        const SANE_Option_Descriptor* d = descriptor(side.name);
        ASSERT_TRUE(d) << side.name;
        EXPECT_EQ(d->type, SANE_TYPE_FIXED);
        EXPECT_EQ(d->unit, SANE_UNIT_MM);
        EXPECT_DOUBLE_EQ(SANE_UNFIX(d->constraint.range->max), side.max) << side.name;
    }
    const SANE_Option_Descriptor* brightness = descriptor(SANE_NAME_BRIGHTNESS);
    ASSERT_TRUE(brightness);
    // Brightness bounds are compared as raw words, not through SANE_UNFIX, so the option is
    // treated as an integer here.
    EXPECT_EQ(brightness->constraint.range->min, -100);
    EXPECT_EQ(brightness->constraint.range->max, 100);

    for (const char* button : {"scan", "copy", "ocr", "email"}) {
        const SANE_Option_Descriptor* d = descriptor(button);
        ASSERT_TRUE(d) << button;
        EXPECT_EQ(d->type, SANE_TYPE_BOOL);
        EXPECT_TRUE(d->cap & SANE_CAP_SOFT_DETECT);
        // The buttons can be read but not set. Trying to set one must fail with INVAL rather than
        // be silently ignored.
        EXPECT_FALSE(SANE_OPTION_IS_SETTABLE(d->cap)) << button << " is a sensor";
        EXPECT_EQ(setWord(button, SANE_TRUE), SANE_STATUS_INVAL);
    }
}

// Pixel counts are millimetres / 25.4 * dpi, rounded to the nearest whole pixel. For example, 297
// mm at 300 dpi is 3507.87, which gives 3508 lines, and 210 mm gives 2480 pixels. A Lineart row
// packs 8 pixels per byte and rounds up: 5102 pixels need 638 bytes.
TEST_F(PelorixBackend, ParametersFollowModeResolutionAndArea) {
    struct Case {
        const char* mode;
        int dpi;
        double width, height;
        SANE_Frame format;
        int depth, pixels, bytes, lines;
    } cases[] = {
        {"Color", 300, 210, 297, SANE_FRAME_RGB, 8, 2480, 7440, 3508},
        {"Gray", 100, 50, 50, SANE_FRAME_GRAY, 8, 197, 197, 197},
        {"Lineart", 600, 216, 297, SANE_FRAME_GRAY, 1, 5102, 638, 7016},
        {"Gray", 50, 25.4, 12.7, SANE_FRAME_GRAY, 8, 50, 50, 25},
        {"Color", 1200, 10, 5, SANE_FRAME_RGB, 8, 472, 1416, 236},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.dpi));
        // Mode, resolution and area all carry over from the previous case, so each case sets all
        // three again before it starts.
        ASSERT_EQ(setMode(c.mode), SANE_STATUS_GOOD);
        ASSERT_EQ(setWord(SANE_NAME_SCAN_RESOLUTION, c.dpi), SANE_STATUS_GOOD);
        setArea(0, 0, c.width, c.height);
        ASSERT_EQ(sane_start(handle_), SANE_STATUS_GOOD);
        SANE_Parameters p{};
        ASSERT_EQ(sane_get_parameters(handle_, &p), SANE_STATUS_GOOD);
        EXPECT_EQ(p.format, c.format);
        EXPECT_EQ(p.depth, c.depth);
        EXPECT_EQ(p.pixels_per_line, c.pixels);
        EXPECT_EQ(p.bytes_per_line, c.bytes);
        EXPECT_EQ(p.lines, c.lines);
        EXPECT_TRUE(p.last_frame);
        std::vector<SANE_Byte> bytes;
        EXPECT_EQ(readAll(&bytes), SANE_STATUS_EOF);
        // The bytes read must fill every line exactly: Gray 100 dpi over 50 mm gives 197 * 197
        // bytes, with no padding or extra rows.
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>(c.bytes) * c.lines);
    }
}

TEST_F(PelorixBackend, ValuesOutsideTheOptionsAreMovedToTheNearest) {
    open();
    // 280 dpi is not in the list. It is 20 away from 300 and 80 away from 200, so the backend
    // writes 300 back into dpi and flags the result as inexact.
    SANE_Word dpi = 280;
    SANE_Int info = 0;
    ASSERT_EQ(sane_control_option(handle_, option(SANE_NAME_SCAN_RESOLUTION), SANE_ACTION_SET_VALUE,
                                  &dpi, &info),
              SANE_STATUS_GOOD);
    EXPECT_EQ(dpi, 300);
    EXPECT_TRUE(info & SANE_INFO_INEXACT);
    // 400 mm is past the 216 mm bed and comes back clamped to the range maximum.
    SANE_Word x = SANE_FIX(400);
    ASSERT_EQ(
        sane_control_option(handle_, option(SANE_NAME_SCAN_BR_X), SANE_ACTION_SET_VALUE, &x, &info),
        SANE_STATUS_GOOD);
    EXPECT_DOUBLE_EQ(SANE_UNFIX(x), 216);
    // Halftone is not in the mode list, so it is rejected rather than moved to the nearest mode.
    EXPECT_EQ(setMode("Halftone"), SANE_STATUS_INVAL);
}

// At 300 dpi over the A4 sheet the scan is the page file itself; the other
// modes and an offset area follow from it.
TEST_F(PelorixBackend, ServesTheConfiguredPageInEveryMode) {
    // The page is a 300 dpi A4 image: 210 mm comes to 2480 pixels and 297 mm to 3508.
    const PageImage& page = testsupport::realisticPageImage();
    ASSERT_EQ(page.width, 2480);
    ASSERT_EQ(page.height, 3508);
    open();
    ASSERT_EQ(setWord(SANE_NAME_SCAN_RESOLUTION, 300), SANE_STATUS_GOOD);
    // Integer luminance with weights of 299, 587 and 114 per thousand, truncated. The backend's
    // grey levels must match it exactly.
    auto grey = [](const unsigned char* p) {
        return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
    };

    setArea(0, 0, 210, 297);
    ASSERT_EQ(setMode("Color"), SANE_STATUS_GOOD);
    ASSERT_EQ(sane_start(handle_), SANE_STATUS_GOOD);
    std::vector<SANE_Byte> colour;
    ASSERT_EQ(readAll(&colour), SANE_STATUS_EOF);
    // A byte-for-byte match also shows that colour rows carry no padding: bytes_per_line is
    // exactly 2480 * 3.
    EXPECT_TRUE(colour == page.rgb) << "the colour scan differs from the page";

    // 10 mm in from the left and 20 mm down: 118 and 236 pixels of the page.
    setArea(10, 20, 60, 40);
    ASSERT_EQ(setMode("Gray"), SANE_STATUS_GOOD);
    ASSERT_EQ(sane_start(handle_), SANE_STATUS_GOOD);
    SANE_Parameters p{};
    // The parameters are taken after sane_start, so they describe the offset 50 by 20 mm area that
    // is being scanned.
    sane_get_parameters(handle_, &p);
    std::vector<SANE_Byte> gray;
    ASSERT_EQ(readAll(&gray), SANE_STATUS_EOF);
    int wrong = 0;
    // Only pixels_per_line bytes of each row are compared. The page index adds the 236-row and
    // 118-column offsets of the area's corner.
    for (int y = 0; y < p.lines; ++y)
        for (int x = 0; x < p.pixels_per_line; ++x)
            wrong +=
                gray[static_cast<std::size_t>(y) * p.bytes_per_line + x] !=
                grey(&page.rgb[((static_cast<std::size_t>(y) + 236) * page.width + x + 118) * 3]);
    EXPECT_EQ(wrong, 0);

    // Area and resolution stay as they were, so this Lineart scan covers the same window as the
    // Gray scan.
    ASSERT_EQ(setMode("Lineart"), SANE_STATUS_GOOD);
    ASSERT_EQ(sane_start(handle_), SANE_STATUS_GOOD);
    std::vector<SANE_Byte> bits;
    ASSERT_EQ(readAll(&bits), SANE_STATUS_EOF);
    sane_get_parameters(handle_, &p);
    int black = 0, mismatched = 0;
    for (int y = 0; y < p.lines; ++y)
        for (int x = 0; x < p.pixels_per_line; ++x) {
            // Lineart bits are packed with the most significant bit first. A set bit means black,
            // which is expected exactly where the grey level is below 128.
            const bool set =
                bits[static_cast<std::size_t>(y) * p.bytes_per_line + x / 8] & (0x80 >> (x % 8));
            const int g =
                grey(&page.rgb[((static_cast<std::size_t>(y) + 236) * page.width + x + 118) * 3]);
            black += set;
            mismatched += set != (g < 128);
        }
    EXPECT_EQ(mismatched, 0);
    // Requiring some black pixels stops a blank output from passing on zero mismatches.
    EXPECT_GT(black, 0) << "the area holds the title and the photograph";

    // Brightness lifts every level.
    ASSERT_EQ(setMode("Gray"), SANE_STATUS_GOOD);
    // The mode and area from the Gray scan still hold, so brighter and gray cover the same pixels.
    ASSERT_EQ(setWord(SANE_NAME_BRIGHTNESS, 50), SANE_STATUS_GOOD);
    ASSERT_EQ(sane_start(handle_), SANE_STATUS_GOOD);
    std::vector<SANE_Byte> brighter;
    ASSERT_EQ(readAll(&brighter), SANE_STATUS_EOF);
    ASSERT_EQ(brighter.size(), gray.size());
    for (std::size_t i = 0; i < gray.size(); ++i)
        ASSERT_GE(brighter[i], gray[i]) << "at byte " << i;
    EXPECT_NE(brighter, gray);
}

TEST_F(PelorixBackend, LowerResolutionsAverageThePage) {
    const PageImage& page = testsupport::realisticPageImage();
    open();
    ASSERT_EQ(setMode("Color"), SANE_STATUS_GOOD);
    // At 100 dpi each output pixel covers 3 by 3 pixels of the 300 dpi page.
    ASSERT_EQ(setWord(SANE_NAME_SCAN_RESOLUTION, 100), SANE_STATUS_GOOD);
    setArea(0, 0, 210, 297);
    ASSERT_EQ(sane_start(handle_), SANE_STATUS_GOOD);
    std::vector<SANE_Byte> scan;
    ASSERT_EQ(readAll(&scan), SANE_STATUS_EOF);
    SANE_Parameters p{};
    sane_get_parameters(handle_, &p);
    // Each 100 dpi pixel is the mean of a 3 x 3 block of the 300 dpi page.
    for (int y : {0, 300, 700, 1100})
        for (int x : {0, 200, 500, 820}) {
            for (int c = 0; c < 3; ++c) {
                unsigned sum = 0;
                for (int dy = 0; dy < 3; ++dy)
                    for (int dx = 0; dx < 3; ++dx)
                        sum += page.rgb[((static_cast<std::size_t>(y) * 3 + dy) * page.width +
                                         x * 3 + dx) *
                                            3 +
                                        c];
                // Adding 4 before dividing by 9 rounds the mean to the nearest value. For example,
                // a sum of 2299 gives 255, where plain division would give 255.4 truncated to 255
                // and a sum of 2300 gives 256 - 0 = 256 / 9 = 255.9, which rounds to 256 only when
                // it is at least 255.5.
                EXPECT_EQ(scan[static_cast<std::size_t>(y) * p.bytes_per_line + x * 3 + c],
                          (sum + 4) / 9)
                    << x << "," << y;
            }
        }
}

TEST_F(PelorixBackend, WithoutAPageItServesOneOfItsOwn) {
    // With no page set, the backend has to produce its own. The area is left at the backend's
    // default.
    device_.unset("page");
    open();
    ASSERT_EQ(setMode("Color"), SANE_STATUS_GOOD);
    ASSERT_EQ(setWord(SANE_NAME_SCAN_RESOLUTION, 50), SANE_STATUS_GOOD);
    ASSERT_EQ(sane_start(handle_), SANE_STATUS_GOOD);
    std::vector<SANE_Byte> scan;
    ASSERT_EQ(readAll(&scan), SANE_STATUS_EOF);
    int dark = 0, coloured = 0, paper = 0;
    // The thresholds only check the kind of content: dark text pixels, strongly coloured picture
    // pixels, and mostly light paper.
    for (std::size_t i = 0; i + 2 < scan.size(); i += 3) {
        const int r = scan[i], g = scan[i + 1], b = scan[i + 2];
        dark += r < 100 && g < 100 && b < 100;
        coloured += std::abs(r - b) > 60;
        paper += r > 220 && g > 220 && b > 200;
    }
    EXPECT_GT(dark, 1000) << "lines of text";
    EXPECT_GT(coloured, 1000) << "a picture";
    // Paper has to cover more than half of all pixels; scan.size() / 3 is the pixel count.
    EXPECT_GT(paper, static_cast<int>(scan.size() / 3 / 2)) << "mostly paper";
}

// Numbered sheets: each scan carries the next number, in every mode and at
// every resolution, and the rest of the page is the page as ever.
TEST_F(PelorixBackend, NumberedSheetsCarryTheirNumber) {
    const PageImage& page = testsupport::realisticPageImage();
    // Sheet numbering is turned on before open, so the first scan carries number 1.
    device_.numberSheets();
    open();
    setArea(0, 0, 210, 297);
    const struct {
        const char* mode;
        int dpi;
    } scans[] = {{"Color", 50}, {"Gray", 150}, {"Lineart", 300}, {"Color", 600}, {"Gray", 100}};
    int sheet = 0;
    for (const auto& scan : scans) {
        SCOPED_TRACE(std::string(scan.mode) + " " + std::to_string(scan.dpi));
        ASSERT_EQ(setMode(scan.mode), SANE_STATUS_GOOD);
        ASSERT_EQ(setWord(SANE_NAME_SCAN_RESOLUTION, scan.dpi), SANE_STATUS_GOOD);
        ASSERT_EQ(sane_start(handle_), SANE_STATUS_GOOD);
        SANE_Parameters p{};
        sane_get_parameters(handle_, &p);
        std::vector<SANE_Byte> bytes;
        ASSERT_EQ(readAll(&bytes), SANE_STATUS_EOF);
        // Reduces any mode to a grey level from 0 to 255 so that sheetNumber can read all of them
        // the same way. A set Lineart bit counts as 0 (black) and a clear bit as 255.
        const auto grey = [&](int x, int y) {
            const SANE_Byte* row = &bytes[static_cast<std::size_t>(y) * p.bytes_per_line];
            if (p.depth == 1) return row[x / 8] & (0x80 >> (x % 8)) ? 0 : 255;
            if (p.format == SANE_FRAME_GRAY) return static_cast<int>(row[x]);
            return (row[3 * x] * 299 + row[3 * x + 1] * 587 + row[3 * x + 2] * 114) / 1000;
        };
        // Converts millimetres to pixels at this scan's resolution, truncating. At 300 dpi, for
        // example, 13 mm is 153 and 20 mm is 236.
        const auto at = [&](double mm) { return static_cast<int>(mm / 25.4 * scan.dpi); };
        // The expected number goes up by one for each scan, whatever the mode or resolution.
        EXPECT_EQ(testsupport::sheetNumber([&](double x, double y) { return grey(at(x), at(y)); }),
                  ++sheet);
        // Below the squares the page is the page: its first 12 mm rows are
        // those of the page at this resolution without numbers.
        if (scan.dpi == 300 && p.depth == 1) {
            int mismatched = 0;
            for (int y = at(13); y < at(20); ++y)
                for (int x = 0; x < p.pixels_per_line; ++x) {
                    // Only at 300 dpi does a scan pixel line up one-to-one with the page, so the
                    // page can be indexed without rescaling.
                    const unsigned char* px =
                        &page.rgb[(static_cast<std::size_t>(y) * page.width + x) * 3];
                    const int g = (px[0] * 299 + px[1] * 587 + px[2] * 114) / 1000;
                    mismatched += (grey(x, y) == 0) != (g < 128);
                }
            EXPECT_EQ(mismatched, 0);
        }
    }
    // The number goes on in another opener, and the log names each sheet.
    sane_close(handle_);
    handle_ = nullptr;
    // Five scans log five sheet entries, and the last one names sheet 5 exactly once.
    EXPECT_EQ(device_.count("sheet "), 5);
    EXPECT_EQ(device_.count("sheet 5"), 1);
    // The count carries over when the handle is closed and reopened, so this scan has to read 6.
    open();
    ASSERT_EQ(setMode("Gray"), SANE_STATUS_GOOD);
    ASSERT_EQ(setWord(SANE_NAME_SCAN_RESOLUTION, 50), SANE_STATUS_GOOD);
    ASSERT_EQ(sane_start(handle_), SANE_STATUS_GOOD);
    std::vector<SANE_Byte> bytes;
    ASSERT_EQ(readAll(&bytes), SANE_STATUS_EOF);
    SANE_Parameters p{};
    sane_get_parameters(handle_, &p);
    // Gray at 50 dpi stores one byte per pixel, so the millimetre position maps straight to a byte
    // index.
    EXPECT_EQ(testsupport::sheetNumber([&](double x, double y) {
                  return static_cast<int>(
                      bytes[static_cast<std::size_t>(y / 25.4 * 50) * p.bytes_per_line +
                            static_cast<std::size_t>(x / 25.4 * 50)]);
              }),
              6);
}

TEST_F(PelorixBackend, RowsArriveAtTheConfiguredPace) {
    struct Case {
        const char* pace;  // nullptr: the device's own
        double rowsPerSecond;
        int lines;
    } cases[] = {{"200", 200, 100}, {nullptr, 350, 70}};
    open();
    ASSERT_EQ(setMode("Gray"), SANE_STATUS_GOOD);
    ASSERT_EQ(setWord(SANE_NAME_SCAN_RESOLUTION, 50), SANE_STATUS_GOOD);
    for (const Case& c : cases) {
        if (c.pace)
            device_.setPace(c.rowsPerSecond);
        else
            device_.unset("pace");
        // The height is worked back from the wanted number of lines at 50 dpi, so the scan has
        // exactly c.lines rows.
        setArea(0, 0, 20, c.lines * 25.4 / 50);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(sane_start(handle_), SANE_STATUS_GOOD);
        std::vector<SANE_Byte> bytes;
        ASSERT_EQ(readAll(&bytes), SANE_STATUS_EOF);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A lower bound only: a loaded machine may take longer, never shorter.
        EXPECT_GE(seconds, (c.lines - 1) / c.rowsPerSecond) << (c.pace ? c.pace : "default");
    }
}

TEST_F(PelorixBackend, InjectedFailuresComeAtStartOrMidPage) {
    struct Case {
        const char* name;
        SANE_Status status;
    } cases[] = {{"jammed", SANE_STATUS_JAMMED},
                 {"no-docs", SANE_STATUS_NO_DOCS},
                 {"cover-open", SANE_STATUS_COVER_OPEN},
                 {"io-error", SANE_STATUS_IO_ERROR},
                 {"device-busy", SANE_STATUS_DEVICE_BUSY}};
    open();
    ASSERT_EQ(setMode("Gray"), SANE_STATUS_GOOD);
    ASSERT_EQ(setWord(SANE_NAME_SCAN_RESOLUTION, 50), SANE_STATUS_GOOD);
    setArea(0, 0, 100, 100);
    SANE_Parameters p{};
    // The parameters are taken before any start. A 100 mm square at 50 dpi in Gray gives 197 bytes
    // per line.
    sane_get_parameters(handle_, &p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A bare name makes sane_start itself fail with the matching status, and sane_cancel
        // resets the handle before the next attempt.
        device_.setStatus(c.name);
        EXPECT_EQ(sane_start(handle_), c.status);
        sane_cancel(handle_);

        // A status with @40 lets the start succeed and ends the read after 40 full rows: 40 * 197
        // = 7880 bytes, then the status.
        device_.setStatus(std::string(c.name) + "@40");
        ASSERT_EQ(sane_start(handle_), SANE_STATUS_GOOD);
        std::vector<SANE_Byte> bytes;
        EXPECT_EQ(readAll(&bytes), c.status);
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>(p.bytes_per_line) * 40);
        sane_cancel(handle_);
    }
    // Setting the status to none clears the injected failure, and a normal page has to follow
    // every failure.
    device_.setStatus("none");
    ASSERT_EQ(sane_start(handle_), SANE_STATUS_GOOD);
    std::vector<SANE_Byte> bytes;
    EXPECT_EQ(readAll(&bytes), SANE_STATUS_EOF);
}

// As in real backends: a cancel from another thread ends the read in
// progress, which returns SANE_STATUS_CANCELLED; the next page starts anew.
TEST_F(PelorixBackend, CancelFromAnotherThreadEndsTheRead) {
    // At 20 rows per second the 1169 rows of this page would take about a minute, so the cancel
    // lands well before the end.
    device_.setPace(20);
    open();
    ASSERT_EQ(setMode("Gray"), SANE_STATUS_GOOD);
    ASSERT_EQ(setWord(SANE_NAME_SCAN_RESOLUTION, 100), SANE_STATUS_GOOD);
    setArea(0, 0, 210, 297);
    ASSERT_EQ(sane_start(handle_), SANE_STATUS_GOOD);
    std::atomic<long> received{0};
    std::atomic<int> ended{-1};
    std::thread reader([&] {
        SANE_Byte buffer[4096];
        for (;;) {
            SANE_Int len = 0;
            SANE_Status st = sane_read(handle_, buffer, sizeof buffer, &len);
            // len is added before the status is checked, so every byte is counted even if a read
            // ends the loop.
            received += len;
            if (st != SANE_STATUS_GOOD) {
                ended = st;
                return;
            }
        }
    });
    // Waits until data is actually flowing, so the cancel interrupts a read in progress rather
    // than one that has not begun.
    ASSERT_TRUE(testsupport::waitUntil([&] { return received > 0; }));
    sane_cancel(handle_);
    reader.join();
    EXPECT_EQ(ended, SANE_STATUS_CANCELLED);
    // The full page at 100 dpi in Gray is 827 by 1169 one-byte pixels; receiving fewer than that
    // shows the read was cut short.
    EXPECT_LT(received, 827L * 1169) << "the page was not read to its end";

    device_.setPace(0);
    // After the cancel, the same handle has to start again and deliver the whole page.
    ASSERT_EQ(sane_start(handle_), SANE_STATUS_GOOD);
    std::vector<SANE_Byte> bytes;
    EXPECT_EQ(readAll(&bytes), SANE_STATUS_EOF);
    EXPECT_EQ(bytes.size(), 827u * 1169u);
}

TEST_F(PelorixBackend, OneOpenerAtATime) {
    open();
    SANE_Handle second = nullptr;
    // While this process holds the device, a second open in the same process is refused with
    // DEVICE_BUSY.
    EXPECT_EQ(sane_open(PelorixDevice::kName, &second), SANE_STATUS_DEVICE_BUSY);

    // Another process, through the real frontend.
    const std::string probe =
        "scanimage -d " + std::string(PelorixDevice::kName) + " -A >/dev/null 2>&1";
    // scanimage is run as a separate process and fails too. Together with the refused open, this
    // makes the two busy entries the log is expected to hold.
    EXPECT_NE(std::system(probe.c_str()), 0);
    EXPECT_EQ(device_.count("busy"), 2);
    sane_close(handle_);
    handle_ = nullptr;
    // Once the handle is closed, both another process and this one can open the device again.
    EXPECT_EQ(std::system(probe.c_str()), 0);
    EXPECT_EQ(sane_open(PelorixDevice::kName, &handle_), SANE_STATUS_GOOD);
}

TEST_F(PelorixBackend, ButtonsAreReadFromTheControlFile) {
    open();
    for (const char* b : {"scan", "copy", "ocr", "email"}) EXPECT_EQ(sensor(b), 0) << b;

    // A held button reads 1 on every read until it is released.
    device_.hold("scan");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sensor("scan"), 1) << "held, read " << i;
    EXPECT_EQ(sensor("copy"), 0);
    device_.release("scan");
    EXPECT_EQ(sensor("scan"), 0);

    // A press is kept until the email sensor is read. Reading another button leaves it pending,
    // and the first read of email uses it up.
    device_.press("email");
    EXPECT_EQ(sensor("ocr"), 0);
    EXPECT_TRUE(device_.pressPending("email"));
    EXPECT_EQ(sensor("email"), 1);
    EXPECT_FALSE(device_.pressPending("email"));
    EXPECT_EQ(sensor("email"), 0) << "a press is reported once";

    // Only the read that reported the press is logged with value 1.
    EXPECT_EQ(device_.count("sensor email 1"), 1);
}

}  // namespace
