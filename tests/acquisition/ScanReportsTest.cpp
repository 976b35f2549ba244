// The program's side of the worker's reports, fed as a worker would (or a
// worker gone mad), without a process: what it takes, what ends the scan,
// and what counts as progress.
#include "acquisition/ScanReports.h"
#include "acquisition/WorkerProcess.h"
#include "acquisition/worker/Protocol.h"
#include "acquisition/worker/Worker.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace acquisition;
using wire::Encoder;
using wire::Msg;
using Status = ScanOutcome::Status;

namespace {

// Each frame below gets this ring size unless a case gives its own, so the shared ring stays
// within the page file.
constexpr std::int64_t kRing = worker::kRingMin;

using Report = std::pair<Msg, std::string>;
using Reports = std::vector<Report>;

// Device reports carry two strings in order: the device name, then the title that deviceTitle() is
// checked against.
Report device(std::string name = "test:0", std::string title = "Noname frontend-tester") {
    return {Msg::Device, Encoder().str(name).str(title).bytes()};
}
// A threshold of 2 and a NaN dpi are both rejected further down, so the defaults here must stay
// valid.
Report ready(double dpi = 100, std::int64_t threshold = 0) {
    return {Msg::Ready, Encoder().f64(dpi).i64(threshold).bytes()};
}
// Fields go out in this fixed order. The offset is where this frame's bytes start in the page. In
// the three-colour case the second frame starts at 32, because the first frame was 8 bytes per
// line × 4 lines. A lines value of -1 stands for unknown height.
Report frame(std::int64_t format, std::int64_t last, std::int64_t bpl, std::int64_t pixels,
             std::int64_t lines, std::int64_t depth = 8, std::int64_t offset = 0,
             std::int64_t ring = kRing) {
    return {Msg::Frame, Encoder()
                            .i64(format)
                            .i64(last)
                            .i64(bpl)
                            .i64(pixels)
                            .i64(lines)
                            .i64(depth)
                            .i64(offset)
                            .i64(ring)
                            .bytes()};
}
// The value is the cumulative end offset of the bytes written so far, not a length. So data(64)
// followed by data(128) delivers 128 bytes, data(8) sent twice brings nothing new, and data(32)
// after data(64) goes back.
Report data(std::int64_t end) {
    return {Msg::Data, Encoder().i64(end).bytes()};
}
Report frameEnd() {
    return {Msg::FrameEnd, {}};
}
// The trailing i64 0 is part of the Done layout. ScanReports expects it, since a report longer
// than its fields is refused.
Report done(Status status = Status::Ok, std::string message = {}) {
    // As the worker encodes a text for the user, but not cut to length: a
    // worker may say anything.
    return {Msg::Done, Encoder().i64(static_cast<int>(status)).str(message).i64(0).bytes()};
}
// Appends b after a, so kStart + Reports{...} always opens with the device and ready reports.
Reports operator+(Reports a, const Reports& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A page file of its real size, its ring filled with one value.
struct Page {
    // The extra 64 bytes leave room for map() to round the start up without running past
    // kPageMapBytes. The ring is filled with 0x42, the byte checked later in the taken page's last
    // row.
    Page() : bytes(worker::kPageMapBytes + 64) {
        std::memset(map() + worker::kPageHeaderBytes, 0x42, worker::kRingMax);
    }
    // Rounds the address up to the next multiple of 64. For example, a buffer at ...1008 maps at
    // ...1040, and one already at ...1040 stays put.
    std::uint8_t* map() {
        // The header's atomics want their alignment.
        return reinterpret_cast<std::uint8_t*>(
            (reinterpret_cast<std::uintptr_t>(bytes.data()) + 63) & ~std::uintptr_t(63));
    }
    std::vector<std::uint8_t> bytes;
};

// Feeds every report in order and stops at the first one handle() refuses, just as the program
// stops reading once a scan has ended.
struct Fed {
    Page page;
    ScanMonitor monitor;
    // This must stay declared after page and monitor. Members are built in declaration order, and
    // reports needs both of them constructed.
    ScanReports reports{page.map(), worker::kPageMapBytes, monitor};
    explicit Fed(const Reports& all) {
        for (const auto& [type, payload] : all)
            if (!reports.handle(type, payload)) break;
    }
};

const Reports kStart = {device(), ready()};

// Widths and heights come from the frame fields. Colour: 48 bytes per line / 3 = 16 pixels.
// Unknown height: 50 bytes / 10 per line = 5 rows. Three colours: three 8×4 frames at offsets 0,
// 32 and 64 merge into one 24-bit 8×4 page.
TEST(ScanReports, AWholePageInEachOfItsFormsIsTaken) {
    struct Case {
        const char* what;
        Reports reports;
        int width, height, bits;
    } cases[] = {
        {"grey", kStart + Reports{frame(0, 1, 16, 16, 8), data(64), data(128), frameEnd(), done()},
         16, 8, 8},
        {"colour", kStart + Reports{frame(1, 1, 48, 16, 4), data(192), frameEnd(), done()}, 16, 4,
         24},
        {"three colours",
         kStart + Reports{frame(2, 0, 8, 8, 4), data(32), frameEnd(), frame(3, 0, 8, 8, 4, 8, 32),
                          data(64), frameEnd(), frame(4, 1, 8, 8, 4, 8, 64), data(96), frameEnd(),
                          done()},
         8, 4, 24},
        {"unknown height",
         kStart + Reports{frame(0, 1, 10, 10, -1, 8, 0, 1 << 20), data(25), data(50), frameEnd(),
                          done()},
         10, 5, 8},
        // Reports that bring nothing new are no lie.
        {"empty data",
         kStart + Reports{frame(0, 1, 4, 4, 2), data(0), data(8), data(8), frameEnd(), done()}, 4,
         2, 8},
    };
    for (const auto& c : cases) {
        Fed run(c.reports);
        ASSERT_EQ(run.reports.status(), Status::Ok)
            << c.what << ": " << run.reports.message().english();
        ASSERT_EQ(run.reports.refusal(), nullptr) << c.what;
        const imaging::Raster page = run.reports.builder()->take(100, 100);
        EXPECT_EQ(page.width, c.width) << c.what;
        EXPECT_EQ(page.height, c.height) << c.what;
        EXPECT_EQ(page.bitsPerPixel, c.bits) << c.what;
        // Only bytes that came through the ring are 0x42, so this checks that data reached the
        // final row.
        EXPECT_EQ(page.row(page.height - 1)[0], 0x42) << c.what;
        EXPECT_EQ(run.reports.deviceTitle(), "Noname frontend-tester") << c.what;
    }
}

// Every case must end the scan as a device error, whether the report breaks the order or a value
// is out of range. For example, colour needs 3 bytes per pixel, so 16 pixels with 16 bytes per
// line is too short. A string length of 64 MiB inside an 8-byte report is longer than the report
// itself.
TEST(ScanReports, AReportOutOfOrderOrOutOfRangeEndsTheScanAsADeviceFailure) {
    const Report grey = frame(0, 1, 16, 16, 8);
    struct Case {
        const char* what;
        Reports reports;
    } cases[] = {
        {"data before any frame", kStart + Reports{data(4096)}},
        {"data before ready", {device(), data(16)}},
        {"a second ready mid-page", kStart + Reports{grey, data(48), ready(), data(96)}},
        {"a second device", kStart + Reports{device()}},
        {"a frame before ready", {device(), grey}},
        {"a frame mid-frame", kStart + Reports{grey, data(16), frame(0, 1, 16, 16, 8, 8, 16)}},
        {"a frame after the last", kStart + Reports{grey, data(128), frameEnd(), grey}},
        {"a frame end outside a frame", kStart + Reports{frameEnd()}},
        {"an unknown format", kStart + Reports{frame(7, 1, 48, 16, 8)}},
        {"a negative format", kStart + Reports{frame(-1, 1, 48, 16, 8)}},
        {"a 3-bit depth", kStart + Reports{frame(0, 1, 16, 16, 8, 3)}},
        {"a line length of 0", kStart + Reports{frame(0, 1, 0, 16, 8)}},
        {"a line length past int", kStart + Reports{frame(0, 1, (1ll << 32) + 16, 16, 8)}},
        {"a line too short for its width", kStart + Reports{frame(1, 1, 16, 16, 8)}},
        {"no lines", kStart + Reports{frame(0, 1, 16, 16, 0)}},
        {"a ring of 0", kStart + Reports{frame(0, 1, 16, 16, 8, 8, 0, 0), data(16)}},
        {"a ring past the page file", kStart + Reports{frame(0, 1, 16, 16, 8, 8, 0, 8 << 20)}},
        {"another ring in the next frame",
         kStart + Reports{frame(2, 0, 8, 8, 4), data(32), frameEnd(),
                          frame(3, 0, 8, 8, 4, 8, 32, 2 * kRing)}},
        {"a frame where the last did not end", kStart + Reports{frame(0, 1, 16, 16, 8, 8, 100)}},
        {"data past the ring", kStart + Reports{grey, data(kRing + 1)}},
        {"data going back", kStart + Reports{grey, data(64), data(32)}},
        {"a colour twice",
         kStart + Reports{frame(2, 0, 8, 8, 4), data(32), frameEnd(), frame(2, 0, 8, 8, 4, 8, 32)}},
        {"a report of no kind", kStart + Reports{{static_cast<Msg>(99), "junk"}}},
        {"a request sent back", kStart + Reports{{Msg::ScanRequest, {}}}},
        {"a device name too long", {device(std::string(wire::kMaxStringBytes + 1, 'n'))}},
        {"a message too long",
         kStart + Reports{done(Status::DeviceError, std::string(wire::kMaxStringBytes + 1, 'm'))}},
        {"a string longer than its report", {{Msg::Device, Encoder().i64(64 << 20).bytes()}}},
        {"a report longer than its fields", kStart + Reports{{Msg::Data, data(16).second + "x"}}},
        {"a dpi not a number", {device(), ready(std::nan(""))}},
        {"a threshold of 2", {device(), ready(100, 2)}},
        {"a status of no kind", kStart + Reports{done(static_cast<Status>(17))}},
    };
    for (const auto& c : cases) {
        Fed run(c.reports);
        EXPECT_TRUE(run.reports.ended()) << c.what;
        EXPECT_EQ(run.reports.status(), Status::DeviceError) << c.what;
        EXPECT_FALSE(run.reports.message().empty()) << c.what;
        // The limit holds even when the worker sent a message of kMaxStringBytes + 1 characters,
        // so the user never sees an oversized text.
        EXPECT_LE(run.reports.message().english().size(), 200u) << c.what;
    }
    // A page the worker calls done before it is whole.
    Fed early(kStart + Reports{frame(0, 1, 16, 16, 8), data(64), done()});
    EXPECT_EQ(early.reports.status(), Status::DeviceError);
}

// When the worker reports its own device error, its message reaches the user unchanged and nothing
// is marked as a refusal.
TEST(ScanReports, TheWorkersOwnFailureKeepsItsMessage) {
    Fed run(kStart + Reports{frame(0, 1, 16, 16, 8), data(64),
                             done(Status::DeviceError, "Error during device I/O")});
    EXPECT_EQ(run.reports.status(), Status::DeviceError);
    EXPECT_EQ(run.reports.message().english(), "Error during device I/O");
    EXPECT_EQ(run.reports.refusal(), nullptr);
}

TEST(ScanReports, OnlyNewRowsAndStepsOfThePageAreProgress) {
    Page page;
    ScanMonitor monitor;
    ScanReports reports(page.map(), worker::kPageMapBytes, monitor);
    for (const auto& [type, payload] : kStart + Reports{frame(0, 1, 16, 16, 8), data(16)})
        ASSERT_TRUE(reports.handle(type, payload));
    const std::uint64_t before = reports.progress();
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(reports.handle(Msg::Data, data(16).second));
    // Half a row is no row.
    ASSERT_TRUE(reports.handle(Msg::Data, data(24).second));
    EXPECT_EQ(reports.progress(), before);
    ASSERT_TRUE(reports.handle(Msg::Data, data(48).second));
    EXPECT_EQ(reports.progress(), before + 2);
}

// The header names a 16 MiB payload, but only 1 MiB follows. next() must reject the report from
// the header alone instead of waiting to buffer the rest.
TEST(ScanReports, AnOversizedReportIsRefusedBeforeItIsRead) {
    wire::Inbox inbox(-1);
    const std::uint32_t header[2] = {static_cast<std::uint32_t>(Msg::Done), 16u << 20};
    inbox.feed({reinterpret_cast<const char*>(header), sizeof header});
    inbox.feed(std::string(1 << 20, 'x'));
    Msg type{};
    std::string payload;
    EXPECT_FALSE(inbox.next(&type, &payload));
    EXPECT_TRUE(inbox.oversized());
}

// The page file cannot be shrunk or grown by the worker.
TEST(ScanReports, ThePageFileIsSealedAtItsSize) {
    WorkerProcess w;
    resources::UserText why;
    ASSERT_TRUE(w.start("scan", worker::kPageMapBytes, &why)) << why.english();
    const int seals = ::fcntl(w.page(), F_GET_SEALS);
    EXPECT_EQ(seals & (F_SEAL_SHRINK | F_SEAL_GROW), F_SEAL_SHRINK | F_SEAL_GROW);
    EXPECT_NE(::ftruncate(w.page(), 0), 0);
    EXPECT_NE(::ftruncate(w.page(), worker::kPageMapBytes * 2), 0);
    // Stops the started worker so no process outlives the test.
    w.kill();
}

}  // namespace
