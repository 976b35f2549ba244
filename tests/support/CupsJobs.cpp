#include "CupsJobs.h"

#include <QFile>
#include <QTest>

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

namespace {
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
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        ippDelete(request);
        return false;
    }
    ipp_t* response = cupsDoIORequest(CUPS_HTTP_DEFAULT, request, "/", -1, fd);
    ::close(fd);
    const bool ok = response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
    ippDelete(response);
    return ok;
}

CupsJob endedCupsJob(int id) {
    CupsJob job;
    (void)QTest::qWaitFor(
        [&] {
            job = cupsJob(id);
            return job.state >= IPP_JSTATE_CANCELED;
        },
        120000);
    return job;
}

}  // namespace testsupport
