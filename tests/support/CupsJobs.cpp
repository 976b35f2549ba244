/*
 * Helpers that ask the test's CUPS server about print jobs over IPP and inspect the PDFs it
 * printed. Job queries build a Get-Job-Attributes or CUPS-Get-Document request through jobRequest,
 * send it on the default connection and read the reply. endedCupsJob polls cupsJob until the job
 * reaches a final state. printedPage runs the poppler tools pdfinfo and pdfimages and picks the
 * paper name and the first image's size, colour space and resolution out of their text output.
 */
#include "CupsJobs.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace testsupport {

namespace {
// Each job request names the local server's root URI, the job and the current CUPS user. The
// caller owns the result unless it hands it to cupsDoRequest or cupsDoIORequest, which free it.
ipp_t* jobRequest(ipp_op_t op, int id) {
    ipp_t* request = ippNewRequest(op);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 "ipp://localhost/");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
}
}  // namespace

bool cupsServerReachable() {
    // A blocking connect with a 5000 ms timeout. The connection is closed at once, because only
    // whether it opened matters.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                5000, nullptr);
    if (!http) return false;
    httpClose(http);
    return true;
}

CupsJob cupsJob(int id) {
    CupsJob info;
    ipp_t* response =
        cupsDoRequest(CUPS_HTTP_DEFAULT, jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, id), "/jobs/");
    // With no reply every field keeps its default, so state 0 tells the caller the server does not
    // know the job.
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

bool fetchCupsDocument(int id, const QString& path) {
    ipp_t* request = jobRequest(IPP_OP_CUPS_GET_DOCUMENT, id);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "document-number", 1);
    // The file is created owner-only and truncated, so an earlier file at path is replaced by this
    // job's document.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        ippDelete(request);
        return false;
    }
    ipp_t* response = cupsDoIORequest(CUPS_HTTP_DEFAULT, request, "/", -1, fd);
    ::close(fd);
    // Every status up to OK_CONFLICTING is one of IPP's successful codes. A null reply counts as
    // failure.
    const bool ok = response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
    ippDelete(response);
    return ok;
}

std::vector<int> cupsJobIds(const char* queue) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) ids.push_back(jobs[i].id);
    cupsFreeJobs(n, jobs);
    // Job ids grow with submission, so sorting them ascending puts the oldest job first.
    std::sort(ids.begin(), ids.end());
    return ids;
}

CupsJob endedCupsJob(int id) {
    CupsJob job;
    (void)QTest::qWaitFor(
        [&] {
            job = cupsJob(id);
            // Canceled, aborted and completed are the job states at or above IPP_JSTATE_CANCELED,
            // so polling stops once the job has ended. On timeout the last reading is returned.
            return job.state >= IPP_JSTATE_CANCELED;
        },
        120000);
    return job;
}

namespace {
QString toolOutput(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

PrintedPage printedPage(const QString& pdf) {
    PrintedPage page;
    const QString info = toolOutput("pdfinfo", {pdf});
    const int open = info.indexOf("pts (");
    // pdfinfo prints the page size as, for example, "595 x 842 pts (A4)". The text between "pts ("
    // and the next ')' is taken, here A4.
    if (open >= 0) page.paper = info.mid(open + 5, info.indexOf(')', open) - open - 5);
    const QStringList lines = toolOutput("pdfimages", {"-list", pdf}).split('\n');
    if (lines.size() < 3) return page;
    const QStringList cols = lines[2].simplified().split(' ');
    if (cols.size() < 14) return page;
    // Columns 3 to 5 are width, height and colour; columns 12 and 13 are the x and y ppi.
    page.width = cols[3].toInt();
    page.height = cols[4].toInt();
    page.colour = cols[5];
    page.xPpi = cols[12].toDouble();
    page.yPpi = cols[13].toDouble();
    return page;
}

}  // namespace testsupport
