#pragma once

#include "delivery/PrintSystem.h"

namespace delivery {

// The machine's printers through Qt Print Support over CUPS. A job is drawn
// into a PDF at the printer's page layout and resolution, then handed to
// CUPS, so a queue that refuses the job is reported as a failed job.
class QtPrintSystem final : public PrintSystem {
  public:
    PrintState state(const QString& printer) override;
    PrinterEnumeration enumerate() override;
    bool papers(const QString& printer, QList<Paper>* out, QString* errorText) override;
    std::optional<QSizeF> defaultPaperSize(const QString& printer) override;
    std::unique_ptr<PrintTarget> open(const QString& printer) override;
};

}  // namespace delivery
