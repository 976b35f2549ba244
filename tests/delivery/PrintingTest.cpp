/*
 * Tests CPrinting, the placement rules and the Choices helpers against a RecordingPrintSystem and
 * a RecordingPrompt. The print system holds three printers with Office as the default, and the
 * prompt keeps every message shown. Most tests call FillPrinterList and then FillPaperList, which
 * fill Choices lists and remember the paper codes of the selected printer. PrintImage then turns a
 * Job into one recorded print job whose mode and drawn rectangles are checked. Other tests cover
 * the stored-printer choice, paper carried across printer changes, enumeration failures and
 * filling a combo box.
 */
#include "delivery/CPrinting.h"
#include "delivery/Choices.h"
#include "delivery/PrintPlacement.h"
#include "delivery/RecordingPrintSystem.h"
#include "platform/RecordingPrompt.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

using delivery::Choices;
using delivery::Paper;

namespace {

Paper paper(const char* name, int code) {
    // QPageSize::id(int) reads the code as a Windows paper number. Code 1 therefore yields Letter
    // and code 11 yields A5, as the paper test checks.
    return Paper{QString::fromUtf8(name), code, QPageSize(QPageSize::id(code))};
}

// An 8-bit raster filled with one mid grey value. Its stride comes from Raster::minStride, so it
// holds exactly stride times height bytes.
imaging::Raster raster(int w, int h, int xDpi, int yDpi) {
    imaging::Raster r;
    r.width = w;
    r.height = h;
    r.bitsPerPixel = 8;
    r.xDpi = xDpi;
    r.yDpi = yDpi;
    r.stride = imaging::Raster::minStride(w, 8);
    r.pixels.assign(r.stride * h, 0x80);
    return r;
}

// Each printer lists four papers and currently uses Letter (code 1) at quality 600 in monochrome.
// Tests overwrite single fields of one printer at a time.
delivery::FakePrinter printer(const char* name) {
    delivery::FakePrinter p;
    p.name = QString::fromUtf8(name);
    p.papers = {paper("Letter", 1), paper("A4", 9), paper("A5", 11), paper("Legal", 5)};
    p.current.paperSize = 1;
    p.current.page = QPageSize(QPageSize::Letter);
    p.current.printQuality = 600;
    p.current.color = delivery::DMCOLOR_MONOCHROME;
    return p;
}

class Printing : public ::testing::Test {
  protected:
    Printing() {
        system.printers = {printer("Laser"), printer("Inkjet"), printer("Office")};
        // Office, at index 2, is the default, so a fresh printer list preselects it.
        system.defaultName = "Office";
    }
    // Lists the printers and the papers of the selected one, as the Copy page does.
    void fillLists() {
        ASSERT_TRUE(printing.FillPrinterList(printers));
        ASSERT_TRUE(printing.FillPaperList(printers, papers));
    }
    delivery::RecordingPrintSystem system;
    platform::RecordingPrompt prompt;
    // Declared after system and prompt, so both are constructed before CPrinting receives them.
    CPrinting printing{system, prompt};
    Choices printers, papers;
};

// Placement: every case of the copier's placement rules, through a print job.
struct PlacementCase {
    // One placement case: a label, whether to fit, the raster's size and resolution, the printer's
    // resolution and printable size in device pixels, and the rectangle expected.
    const char* what;
    bool fit;
    int w, h, xDpi, yDpi;
    int printerDpi, horz, vert;
    QRectF expected;
};

class Placement : public Printing, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, DrawsTheImageWhereTheRulesSay) {
    const PlacementCase& c = GetParam();
    // Only Office is changed, because as the default it is the printer that fillLists selects.
    system.printers[2].dpiX = system.printers[2].dpiY = c.printerDpi;
    system.printers[2].horzRes = c.horz;
    system.printers[2].vertRes = c.vert;
    fillLists();
    // The last two fields are the quality and colour mode indices. Both are 0 here and play no
    // part in placement.
    CPrinting::Job job{printers.selectedText(), papers.selected, c.fit, 1, 0, 0};
    ASSERT_TRUE(printing.PrintImage(job, raster(c.w, c.h, c.xDpi, c.yDpi)));
    ASSERT_EQ(system.jobs.size(), 1u);
    ASSERT_EQ(system.jobs[0].draws.size(), 1u);
    const QRectF got = system.jobs[0].draws[0];
    EXPECT_DOUBLE_EQ(got.x(), c.expected.x());
    EXPECT_DOUBLE_EQ(got.y(), c.expected.y());
    EXPECT_DOUBLE_EQ(got.width(), c.expected.width());
    EXPECT_DOUBLE_EQ(got.height(), c.expected.height());
}

// The scale factor 1000/3 as single precision, as the fit rule keeps it.
const double kThird = static_cast<double>(static_cast<float>(1000.0 / 3));
const double k2_4 = static_cast<double>(2.4f);

// Actual-size cases scale each axis by the printer dpi over the image dpi, from origin 0. 2480 x
// 3508 at 300 dpi on 600 dpi becomes 4960 x 7016, and 1000 x 1000 at 200 x 100 dpi becomes 3000 x
// 6000. Fit cases expect origin (1, 1) and use the smaller of horz/width and vert/height. For 1000
// x 2000 in 4800 x 6000 that is min(4.8, 3) = 3, giving 3000 x 6000. In 4800 x 6600 the factor
// 3.3, held as a float, lies just below 3.3, giving 3299 x 6599.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(PlacementCase{"A4 at 300 dpi, actual size on 600 dpi", false, 2480, 3508, 300,
                                    300, 600, 4800, 6600, QRectF(0, 0, 4960, 7016)},
                      PlacementCase{"actual size rounds down", false, 1001, 333, 300, 300, 600,
                                    4800, 6600, QRectF(0, 0, 2002, 666)},
                      PlacementCase{"actual size, unequal resolution", false, 1000, 1000, 200, 100,
                                    600, 4800, 6600, QRectF(0, 0, 3000, 6000)},
                      PlacementCase{"fit, height limits", true, 1000, 2000, 300, 300, 600, 4800,
                                    6000, QRectF(1, 1, 3000, 6000)},
                      PlacementCase{"fit, width limits", true, 1000, 2000, 300, 300, 600, 4000,
                                    9000, QRectF(1, 1, 4000, 8000)},
                      PlacementCase{"fit, 3.3 just below in single precision", true, 1000, 2000,
                                    300, 300, 600, 4800, 6600, QRectF(1, 1, 3299, 6599)},
                      PlacementCase{"fit, width limits, not rounded", true, 3, 1, 300, 300, 600,
                                    1000, 1000, QRectF(1, 1, 3 * kThird, kThird)},
                      PlacementCase{"fit, x resolution twice y", true, 1000, 1000, 600, 300, 600,
                                    4800, 6000, QRectF(1, 1, 3000, 3000)},
                      PlacementCase{"fit, y resolution twice x", true, 1000, 1000, 300, 600, 600,
                                    4800, 6000, QRectF(1, 1, 1000 * k2_4, 1000 * k2_4)}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(PlacementRules, ZeroResolutionNeverDividesByZero) {
    // The fields are width 100, height 50, image dpi 0 and 0, printer dpi 600 and 600, printable
    // 4800 x 6600, and no fit.
    delivery::PlacementInput in{100, 50, 0, 0, 600, 600, 4800, 6600, false};
    // With zero image resolution the result equals that of 1 dpi: 100 x 600 = 60000 and 50 x 600 =
    // 30000.
    EXPECT_EQ(delivery::placeImage(in), QRectF(0, 0, 60000, 30000));
    in.fitToPaper = true;
    in.xDpi = 300;
    // With only yDpi zero, the fit keeps the 2:1 shape. It uses the width factor 4800 / 100 = 48
    // on both axes, giving 4800 x 2400.
    EXPECT_EQ(delivery::placeImage(in), QRectF(1, 1, 4800, 2400));
}

TEST_F(Printing, OneJobWithOnePageAndTheChosenSettings) {
    fillLists();
    // Three copies with indices 0 and 0. These map to colour 2 and quality -4 through colorFor and
    // printQualityFor.
    CPrinting::Job job{printers.selectedText(), papers.selected, false, 3, 0, 0};
    ASSERT_TRUE(printing.PrintImage(job, raster(100, 100, 300, 300)));
    ASSERT_EQ(system.jobs.size(), 1u);
    const delivery::FakeJob& j = system.jobs[0];
    EXPECT_EQ(j.printer, "Office");
    // The document name keeps its trailing space.
    EXPECT_EQ(j.document, "Image Printing ");
    EXPECT_EQ(j.pages, 1);
    EXPECT_EQ(j.draws.size(), 1u);
    EXPECT_EQ(j.image.width, 100);
    EXPECT_TRUE(j.ended);
    EXPECT_EQ(j.mode.copies, 3);
    EXPECT_EQ(j.mode.color, 2);
    EXPECT_EQ(j.mode.printQuality, -4);
    EXPECT_TRUE(prompt.records().empty());
}

TEST(PrintTables, QualityAndModeIndices) {
    // An out-of-range index -1 falls back to a default: quality -3, as for index 1, and colour 2,
    // as for index 0.
    EXPECT_EQ(CPrinting::printQualityFor(0), -4);
    EXPECT_EQ(CPrinting::printQualityFor(1), -3);
    EXPECT_EQ(CPrinting::printQualityFor(2), -2);
    EXPECT_EQ(CPrinting::printQualityFor(3), -1);
    EXPECT_EQ(CPrinting::printQualityFor(-1), -3);
    EXPECT_EQ(CPrinting::colorFor(0), 2);
    EXPECT_EQ(CPrinting::colorFor(1), 1);
    EXPECT_EQ(CPrinting::colorFor(-1), 2);
}

TEST_F(Printing, PaperIsAppliedOnlyWithFitToPaper) {
    fillLists();
    // Paper index 2 is chosen here. Without fit the job still keeps the printer's current paper
    // code 1.
    CPrinting::Job job{printers.selectedText(), 2, false, 1, 1, 1};
    ASSERT_TRUE(printing.PrintImage(job, raster(10, 10, 300, 300)));
    EXPECT_EQ(system.jobs[0].mode.paperSize, 1);  // the printer's own Letter
    EXPECT_EQ(system.jobs[0].mode.page.id(), QPageSize::Letter);
    EXPECT_EQ(system.jobs[0].mode.color, 1);
    EXPECT_EQ(system.jobs[0].mode.printQuality, -3);

    job.fitToPaper = true;
    // With fit, the index picks the third entry of the paper list, whose code is 11.
    ASSERT_TRUE(printing.PrintImage(job, raster(10, 10, 300, 300)));
    EXPECT_EQ(system.jobs[1].mode.paperSize, 11);  // the third listed paper, A5
    EXPECT_EQ(system.jobs[1].mode.page.id(), QPageSize::A5);
}

TEST_F(Printing, DefaultPrinterIsPreselected) {
    ASSERT_TRUE(printing.FillPrinterList(printers));
    EXPECT_EQ(printers.entries, QStringList({"Laser", "Inkjet", "Office"}));
    EXPECT_EQ(printers.selected, 2);
    EXPECT_EQ(printing.defaultPrinterIndex(), 2);
    EXPECT_EQ(CPrinting::currentPrinterName(), "Office");
    Choices again;  // another user of the same printers
    // A second CPrinting on the same system also preselects the default. currentPrinterName is
    // static and reflects the most recent fill.
    ASSERT_TRUE(CPrinting(system, prompt).FillPrinterList(again));
    EXPECT_EQ(again.selected, 2);

    // When no name equals the default exactly, the first printer is selected and
    // defaultPrinterIndex becomes 0.
    system.defaultName = "office";  // names compare exactly
    Choices exact;
    ASSERT_TRUE(printing.FillPrinterList(exact));
    EXPECT_EQ(exact.selected, 0);
    EXPECT_EQ(printing.defaultPrinterIndex(), 0);
    EXPECT_EQ(CPrinting::currentPrinterName(), "Laser");
}

// storedPrinter takes the listed queues, the stored queue name, the stored position and a last
// argument of 1. A non-empty name decides alone: if found it gives its index, if absent it gives
// -1 and puts the name in missing. An empty name uses the position when it lies inside the list.
// No stored position gives 1. A position of 3 or -1 gives -1 with nothing missing.
TEST(StoredPrinter, TheQueuesNameWinsThenThePositionThenTheDefault) {
    const QStringList listed{"FAX", "PDF", "Laser"};
    struct Case {
        QString queue;
        std::optional<int> position;
        int index;
        QString missing;
    } cases[] = {
        {"Laser", 0, 2, ""},       {"Gone", 1, -1, "Gone"}, {"", 1, 1, ""},
        {"", std::nullopt, 1, ""}, {"", 3, -1, ""},         {"", -1, -1, ""},
        {"pdf", 1, -1, "pdf"},  // queue names compare exactly
    };
    for (const Case& c : cases) {
        // Labels each failure with its case. -99 marks a missing position.
        SCOPED_TRACE(c.queue.toStdString() + " " + std::to_string(c.position.value_or(-99)));
        const CPrinting::StoredPrinter chosen =
            CPrinting::storedPrinter(listed, c.queue, c.position, 1);
        EXPECT_EQ(chosen.index, c.index);
        EXPECT_EQ(chosen.missing, c.missing);
    }
}

TEST_F(Printing, NoPrinterLeavesTheListEmptyAndSilent) {
    // With no printers and no default, the fill fails without a prompt, and the list stays empty
    // with nothing selected.
    system.printers.clear();
    system.defaultName.clear();
    EXPECT_FALSE(printing.FillPrinterList(printers));
    EXPECT_TRUE(printers.entries.isEmpty());
    EXPECT_FALSE(printers.hasSelection());
    EXPECT_TRUE(prompt.records().empty());
}

TEST_F(Printing, EnumerationFailuresAreReported) {
    // Two failures give two prompts. kNoPrintSystem shows a fixed message. Any other code shows
    // the system's error text under an Error caption with the information icon.
    system.error = delivery::PrinterEnumeration::kNoPrintSystem;
    EXPECT_FALSE(printing.FillPrinterList(printers));
    system.error = 5;
    system.errorText = "Access is denied.";
    EXPECT_FALSE(printing.FillPrinterList(printers));
    ASSERT_EQ(prompt.records().size(), 2u);
    EXPECT_EQ(prompt.records()[0].text, "没有安装打印驱动!");
    EXPECT_EQ(prompt.records()[0].caption, "HotKey_Q9X3");
    EXPECT_EQ(prompt.records()[1].text, "Access is denied.");
    EXPECT_EQ(prompt.records()[1].caption, "Error");
    EXPECT_EQ(prompt.records()[1].icon, platform::PromptIcon::Information);
    EXPECT_TRUE(printers.entries.isEmpty());
}

// The earlier paper's name is matched case-insensitively as a prefix of the new printer's papers.
// When nothing matches, the first A4 is chosen, or the first paper if there is none.
TEST_F(Printing, PaperChoiceFollowsThePrinterChangeByPrefix) {
    system.printers[0].papers = {paper("Letter", 1), paper("a4 Borderless", 9),
                                 paper("A5 Extra", 11)};
    system.printers[1].papers = {paper("Legal", 5), paper("A3", 8)};
    fillLists();
    EXPECT_EQ(papers.entries, QStringList({"Letter", "A4", "A5", "Legal"}));
    EXPECT_EQ(papers.selectedText(), "A4");  // nothing chosen before: the first A4

    papers.selected = 2;  // the user picks A5, then another printer
    printers.selected = 0;
    ASSERT_TRUE(printing.FillPaperList(printers, papers));
    EXPECT_EQ(CPrinting::currentPrinterName(), "Laser");
    EXPECT_EQ(papers.selectedText(), "A5 Extra");  // begins with "A5"
    // paperCodes now follows Laser, with one code per listed paper in list order.
    EXPECT_EQ(printing.paperCodes(), (std::vector<std::uint16_t>{1, 9, 11}));

    papers.selected = 0;  // Letter, which the next printer lacks; no A4 either
    printers.selected = 1;
    ASSERT_TRUE(printing.FillPaperList(printers, papers));
    EXPECT_EQ(papers.selected, 0);
    EXPECT_EQ(papers.selectedText(), "Legal");

    papers.selected = 1;  // "A3" is a prefix of nothing on Office: its first A4 wins
    printers.selected = 2;
    ASSERT_TRUE(printing.FillPaperList(printers, papers));
    EXPECT_EQ(papers.selectedText(), "A4");

    papers.selected = 0;  // "Letter" is kept case-insensitively
    system.printers[0].papers = {paper("A4", 9), paper("LETTER Wide", 1)};
    printers.selected = 0;
    ASSERT_TRUE(printing.FillPaperList(printers, papers));
    EXPECT_EQ(papers.selectedText(), "LETTER Wide");
}

// Papers with empty names are left out of both the names and the codes, so list index i still
// names code i. A5 and B5 keep codes 11 and 13.
TEST_F(Printing, EmptyPaperNamesAreSkippedAndCodesStayAligned) {
    system.printers[2].papers = {paper("", 1), paper("A5", 11), paper("", 8), paper("B5", 13)};
    fillLists();
    EXPECT_EQ(papers.entries, QStringList({"A5", "B5"}));
    EXPECT_EQ(papers.selected, 0);
    EXPECT_EQ(printing.paperCodes(), (std::vector<std::uint16_t>{11, 13}));

    QList<Paper> many;
    // All 300 papers are listed, but only 256 codes are kept.
    for (int i = 0; i < 300; ++i) many << paper(qPrintable(QString("P%1").arg(i)), 9);
    system.printers[2].papers = many;
    ASSERT_TRUE(printing.FillPaperList(printers, papers));
    EXPECT_EQ(papers.entries.size(), 300);
    EXPECT_EQ(printing.paperCodes().size(), 256u);
}

TEST_F(Printing, UnreadablePrinterKeepsThePaperList) {
    fillLists();
    const Choices before = papers;
    // An unknown printer name fails the fill with one prompt. The earlier paper list and selection
    // stay as they were.
    printers.entries[1] = "Gone";
    printers.selected = 1;
    EXPECT_FALSE(printing.FillPaperList(printers, papers));
    EXPECT_EQ(papers.entries, before.entries);
    EXPECT_EQ(papers.selected, before.selected);
    ASSERT_EQ(prompt.records().size(), 1u);
    EXPECT_EQ(prompt.records()[0].text, "打印机名称无效。");
    EXPECT_EQ(prompt.records()[0].caption, "错误");
    EXPECT_EQ(prompt.records()[0].icon, platform::PromptIcon::Information);

    printers.selected = -1;  // nothing selected: nothing to list
    EXPECT_FALSE(printing.FillPaperList(printers, papers));
    EXPECT_EQ(papers.entries, before.entries);
}

TEST_F(Printing, FailedJobsAreReportedNeverCrash) {
    fillLists();
    // The job asks for fitting, so the selected paper index is used.
    CPrinting::Job job{printers.selectedText(), papers.selected, true, 1, 0, 0};

    // The printer vanished between listing and printing.
    system.printers.removeAt(2);
    // A printer that no longer exists, and then an empty printer name, each fail with a prompt.
    EXPECT_FALSE(printing.PrintImage(job, raster(10, 10, 300, 300)));
    ASSERT_EQ(prompt.messages(), QStringList({"打印机未准备好,请检查!"}));
    job.printer.clear();
    EXPECT_FALSE(printing.PrintImage(job, raster(10, 10, 300, 300)));
    EXPECT_EQ(prompt.messages().size(), 2);

    job.printer = "Laser";
    // A printer that refuses to start or to end the job makes PrintImage return false, with no
    // prompt of its own.
    system.printers[0].refuseStart = true;
    EXPECT_FALSE(printing.PrintImage(job, raster(10, 10, 300, 300)));
    system.printers[0].refuseStart = false;
    system.printers[0].refuseEnd = true;
    EXPECT_FALSE(printing.PrintImage(job, raster(10, 10, 300, 300)));
    EXPECT_EQ(prompt.messages().size(), 2);  // the caller reports these
}

TEST_F(Printing, NoImagePrintsNothingAndSucceeds) {
    fillLists();
    CPrinting::Job job{printers.selectedText(), papers.selected, false, 2, 0, 0};
    // An empty raster still opens and configures one job. It adds no page, draws nothing and
    // counts as success.
    EXPECT_TRUE(printing.PrintImage(job, imaging::Raster{}));
    ASSERT_EQ(system.jobs.size(), 1u);
    EXPECT_TRUE(system.jobs[0].configured);
    EXPECT_EQ(system.jobs[0].pages, 0);
    EXPECT_TRUE(system.jobs[0].draws.empty());
}

TEST(ChoicesInWidgets, ComboBoxTakesAndGivesTheListQuietly) {
    QComboBox box;
    box.addItem("old");
    QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
    // fillComboBox replaces the old item and sets the selection without emitting
    // currentIndexChanged.
    delivery::fillComboBox(box, Choices{{"Laser", "Inkjet", "Office"}, 2});
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.currentText(), "Office");
    EXPECT_EQ(changed.count(), 0);  // filling is not a user's choice

    box.setCurrentIndex(1);
    // choicesOf reads back the entries and the current index.
    const Choices read = delivery::choicesOf(box);
    EXPECT_EQ(read.entries, QStringList({"Laser", "Inkjet", "Office"}));
    EXPECT_EQ(read.selectedText(), "Inkjet");
    delivery::fillComboBox(box, Choices{{"A4"}, 5});  // out of range: nothing selected
    EXPECT_EQ(box.currentIndex(), -1);
}

}  // namespace
