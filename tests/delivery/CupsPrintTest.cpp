// Prints through a real CUPS server of the test's own
// (tests/support/private-cups.sh) to its PDF queue and reads back what the
// server received.

#include "CupsJobs.h"
#include "Sandbox.h"
#include "delivery/CPrinting.h"
#include "delivery/QtPrintSystem.h"
#include "platform/RecordingPrompt.h"

#include <QDir>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const char* kQueue = "PDF";

int newestJob() {
    const std::vector<int> ids = testsupport::cupsJobIds(kQueue);
    return ids.empty() ? 0 : ids.back();
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The paper and the one picture of the document the server keeps for a job.
testsupport::PrintedPage documentImage(int job, const QString& path) {
    if (!testsupport::fetchCupsDocument(job, path)) return {};
    return testsupport::printedPage(path);
}

// The Copy page's printing, on the real print system, with a queue chosen.
struct QueuePrinting {
    platform::RecordingPrompt prompt;
    delivery::QtPrintSystem system;
    CPrinting printing{system, prompt};
    delivery::Choices printers, papers;
    bool choose(const QString& queue) {
        if (!printing.FillPrinterList(printers)) return false;
        printers.selected = printers.entries.indexOf(queue);
        return printing.FillPaperList(printers, papers);
    }
};

TEST(CupsPrinting, JobReachesThePdfQueueWithItsSettings) {
    ASSERT_TRUE(testsupport::cupsServerReachable())
        << "no CUPS server reachable at " << cupsServer()
        << " (ctest runs this test beside its own, tests/support/private-cups.sh)";
    // Real printers are never used.
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(kQueue))
        << "the CUPS server has no queue named PDF";

    QueuePrinting q;
    ASSERT_TRUE(q.choose(kQueue));
    auto& [prompt, system, printing, printers, papers] = q;
    ASSERT_TRUE(papers.selectedText().startsWith("A4"));
    ASSERT_EQ(printing.paperCodes().at(papers.selected), 9);

    // 200 x 300 grey pixels at 100 dpi: 2 x 3 inches at actual size.
    imaging::Raster image;
    image.width = 200;
    image.height = 300;
    image.bitsPerPixel = 8;
    image.xDpi = image.yDpi = 100;
    image.stride = 200;
    image.pixels.resize(200 * 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x) image.row(y)[x] = static_cast<std::uint8_t>((x + y) & 0xff);

    const int before = newestJob();
    CPrinting::Job job{printers.selectedText(), papers.selected, false, 2, 0, 1};
    ASSERT_TRUE(printing.PrintImage(job, image));
    EXPECT_TRUE(prompt.records().empty());

    const int id = newestJob();
    ASSERT_GT(id, before) << "no new job on the PDF queue";
    const testsupport::CupsJob info = testsupport::endedCupsJob(id);
    EXPECT_EQ(info.state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(info.name, "Image Printing ");
    EXPECT_EQ(info.copies, 2);
    EXPECT_EQ(info.colorMode, "monochrome");

    // Actual size: the page holds the picture at its physical size, 100 pixels per inch.
    QTemporaryDir dir(QString::fromStdString(testsupport::sandbox()) + "/doc-XXXXXX");
    const testsupport::PrintedPage actual = documentImage(id, dir.filePath("actual.pdf"));
    EXPECT_EQ(actual.paper, "A4");
    EXPECT_EQ(actual.width, 200);
    EXPECT_EQ(actual.height, 300);
    EXPECT_EQ(actual.colour, "gray");
    EXPECT_EQ(actual.xPpi, 100);
    EXPECT_EQ(actual.yPpi, 100);

    // Fit to paper on A5, in colour: the printer's paper changes and the
    // picture grows to the printable height (A5 is 8.27 inches high).
    const int a5 = papers.entries.indexOf("A5");
    ASSERT_GE(a5, 0);
    job = CPrinting::Job{printers.selectedText(), a5, true, 1, 3, 0};
    ASSERT_TRUE(printing.PrintImage(job, image));
    const int second = newestJob();
    ASSERT_GT(second, id);
    const testsupport::CupsJob fittedJob = testsupport::endedCupsJob(second);
    EXPECT_EQ(fittedJob.state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(fittedJob.colorMode, "color");
    const testsupport::PrintedPage fitted = documentImage(second, dir.filePath("fitted.pdf"));
    EXPECT_EQ(fitted.paper, "A5");
    EXPECT_EQ(fitted.width, 200);
    EXPECT_EQ(fitted.height, 300);
    EXPECT_EQ(fitted.colour, "rgb");
    EXPECT_GT(fitted.yPpi, 300 / 8.27);  // within the margins
    EXPECT_LT(fitted.yPpi, 300 / 7.5);
    EXPECT_EQ(fitted.xPpi, fitted.yPpi);
}

TEST(CupsPrinting, QueueThatRefusesTheJobIsAFailedJob) {
    ASSERT_TRUE(testsupport::cupsServerReachable())
        << "no CUPS server reachable at " << cupsServer();
    const QString queue = "PDF-refusing";
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(queue)) << "no queue PDF-refusing";

    QueuePrinting q;
    ASSERT_TRUE(q.choose(queue));
    auto& [prompt, system, printing, printers, papers] = q;

    imaging::Raster image;
    image.width = image.height = 8;
    image.bitsPerPixel = 1;
    image.xDpi = image.yDpi = 300;
    image.stride = 1;
    image.pixels.assign(8, 0x55);
    EXPECT_FALSE(printing.PrintImage({queue, papers.selected, true, 1, 0, 1}, image));
    EXPECT_TRUE(prompt.records().empty());  // the Copy page reports it
    EXPECT_EQ(QDir(QString::fromStdString(testsupport::sandbox()) + "/runtime/HotKey_Q9X3/tmp")
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
}

// The default printer is the default destination that `lpstat -d` names,
// the user's own choice (the PRINTER variable here) included.
TEST(CupsPrinting, TheDefaultPrinterIsTheDestinationLpstatNames) {
    ASSERT_TRUE(testsupport::cupsServerReachable())
        << "no CUPS server reachable at " << cupsServer();
    const QStringList queues = QPrinterInfo::availablePrinterNames();
    ASSERT_GE(queues.size(), 2) << "fewer than two queues";
    const QByteArray saved = qgetenv("PRINTER");
    for (const QString& chosen : {queues.last(), queues.first()}) {
        SCOPED_TRACE(chosen.toStdString());
        qputenv("PRINTER", chosen.toUtf8());
        EXPECT_EQ(delivery::QtPrintSystem().enumerate().defaultName, chosen);
        EXPECT_EQ(run("lpstat", {"-d"}).trimmed(), "system default destination: " + chosen);
    }
    if (saved.isNull())
        qunsetenv("PRINTER");
    else
        qputenv("PRINTER", saved);
}

}  // namespace
