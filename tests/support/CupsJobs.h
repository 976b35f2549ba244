#pragma once

// What the tests read back from their CUPS server about a print job.

#include <QString>

#include <vector>

namespace testsupport {

bool cupsServerReachable();

struct CupsJob {
    int state = 0;  // ipp_jstate_t; 0 when the server does not know the job
    QString name;
    int copies = 0;
    QString colorMode;
};
CupsJob cupsJob(int id);
// The ids of the jobs of a queue, or of every queue when none is named,
// oldest first.
std::vector<int> cupsJobIds(const char* queue = nullptr);
// The job once it has ended (completed, cancelled or aborted), or as it
// stands when two minutes have passed.
CupsJob endedCupsJob(int id);

// Saves the document the server keeps for the job (CUPS-Get-Document).
bool fetchCupsDocument(int id, const QString& path);

// The paper of a printed PDF and its one picture, as pdfinfo and pdfimages
// see them; empty fields where they see none.
struct PrintedPage {
    QString paper;  // "A4", "A5", ...
    int width = 0, height = 0;
    QString colour;  // "gray", "rgb", ...
    double xPpi = 0, yPpi = 0;
};
PrintedPage printedPage(const QString& pdf);

}  // namespace testsupport
