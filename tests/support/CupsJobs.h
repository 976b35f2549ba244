#pragma once

// What the tests read back from their CUPS server about a print job.

#include <QString>

namespace testsupport {

bool cupsServerReachable();

struct CupsJob {
    int state = 0;  // ipp_jstate_t; 0 when the server does not know the job
    QString name;
    int copies = 0;
    QString colorMode;
};
CupsJob cupsJob(int id);
// The job once it has ended (completed, cancelled or aborted), or as it
// stands when two minutes have passed.
CupsJob endedCupsJob(int id);

// Saves the document the server keeps for the job (CUPS-Get-Document).
bool fetchCupsDocument(int id, const QString& path);

}  // namespace testsupport
