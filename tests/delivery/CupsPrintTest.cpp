// Prints through the real CUPS server to its PDF queue (made by
// scripts/cups-test-setup.sh) and reads back what the server received.

#include "Sandbox.h"
#include "delivery/CPrinting.h"
#include "delivery/QtPrintSystem.h"
#include "platform/RecordingPrompt.h"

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

bool serverReachable() {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                5000, nullptr);
    if (!http) return false;
    httpClose(http);
    return true;
}

int newestJob() {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
    int id = 0;
    for (int i = 0; i < n; ++i) id = std::max(id, jobs[i].id);
    cupsFreeJobs(n, jobs);
    return id;
}

struct JobInfo {
    int state = 0;
    QString name;
    int copies = 0;
    QString colorMode;
};

JobInfo jobInfo(int id) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 "ipp://localhost/");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    JobInfo info;
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/");
    if (!response) return info;
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        info.state = ippGetInteger(a, 0);
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-name", IPP_TAG_NAME))
        info.name = QString::fromUtf8(ippGetString(a, 0, nullptr));
    if (ipp_attribute_t* a = ippFindAttribute(response, "copies", IPP_TAG_INTEGER))
        info.copies = ippGetInteger(a, 0);
    if (ipp_attribute_t* a = ippFindAttribute(response, "print-color-mode", IPP_TAG_KEYWORD))
        info.colorMode = QString::fromUtf8(ippGetString(a, 0, nullptr));
    ippDelete(response);
    return info;
}

// The document the server keeps for the job (CUPS-Get-Document).
bool fetchDocument(int id, const QString& path) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DOCUMENT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 "ipp://localhost/");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "document-number", 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    const int fd = ::open(path.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    ipp_t* response = cupsDoIORequest(CUPS_HTTP_DEFAULT, request, "/", -1, fd);
    ::close(fd);
    const bool ok = response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
    ippDelete(response);
    return ok;
}

TEST(CupsPrinting, JobReachesThePdfQueueWithItsSettings) {
    if (!serverReachable())
        GTEST_SKIP() << "no CUPS server reachable at " << cupsServer()
                     << " (scripts/cups-test-setup.sh starts one as root)";
    if (!QPrinterInfo::availablePrinterNames().contains(kQueue))
        GTEST_SKIP() << "the CUPS server has no queue named PDF (scripts/cups-test-setup.sh "
                        "adds it as root); real printers are never used";

    platform::RecordingPrompt prompt;
    delivery::QtPrintSystem system;
    CPrinting printing(&system);
    delivery::Choices printers, papers;
    ASSERT_TRUE(printing.FillPrinterList(printers));
    printers.selected = printers.entries.indexOf(kQueue);
    ASSERT_TRUE(printing.FillPaperList(printers, papers));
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
    PrintJob job{printers.selectedText(), papers.selected, false, 2, 0, 1};
    ASSERT_TRUE(printing.PrintImage(job, image));
    EXPECT_TRUE(prompt.records().empty());

    const int id = newestJob();
    ASSERT_GT(id, before) << "no new job on the PDF queue";
    JobInfo info;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            info = jobInfo(id);
            return info.state >= IPP_JSTATE_CANCELED;
        },
        120000));
    EXPECT_EQ(info.state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(info.name, "Image Printing ");
    EXPECT_EQ(info.copies, 2);
    EXPECT_EQ(info.colorMode, "monochrome");

    // The page holds the picture at its physical size: 100 pixels per inch.
    QTemporaryDir dir(QString::fromStdString(testsupport::sandbox()) + "/doc-XXXXXX");
    const QString pdf = dir.filePath("job.pdf");
    ASSERT_TRUE(fetchDocument(id, pdf)) << "the server kept no document for the job";
    QProcess list;
    list.start("pdfimages", {"-list", pdf});
    ASSERT_TRUE(list.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split('\n');
    ASSERT_GE(lines.size(), 3) << lines.join('\n').toStdString();
    const QStringList cols = lines[2].simplified().split(' ');
    ASSERT_GE(cols.size(), 14) << lines[2].toStdString();
    EXPECT_EQ(cols[3], "200");   // width
    EXPECT_EQ(cols[4], "300");   // height
    EXPECT_EQ(cols[5], "gray");  // colour mode
    EXPECT_EQ(cols[12], "100");  // x-ppi
    EXPECT_EQ(cols[13], "100");  // y-ppi

    QProcess info2;
    info2.start("pdfinfo", {pdf});
    ASSERT_TRUE(info2.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info2.readAllStandardOutput()).contains("(A4)"));
}

}  // namespace
