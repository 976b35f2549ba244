#pragma once

#include "delivery/Choices.h"
#include "delivery/PrintSystem.h"
#include "imaging/Raster.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
class PromptService;
}

// The printing side of the Copy page: its printer and paper lists and the
// print job. Works on list contents, not widgets (see delivery/Choices.h).
class CPrinting {
  public:
    // The inputs of one print job, as the Copy page's controls hold them.
    struct Job {
        QString printer;      // the selected entry of the printer list; empty: none
        int paperIndex = -1;  // the selected entry of the paper list
        bool fitToPaper = false;
        int copies = 1;         // 1..99
        int qualityIndex = -1;  // 0 best, 1 good, 2 normal, 3 fast; -1 none
        int modeIndex = 0;      // 0 colour, 1 black and white
    };

    // The document name of every job.
    static inline const QString kDocumentName = QStringLiteral("Image Printing ");
    static constexpr int kMaxPaperCodes = 256;

    // Prints through system (the machine's printers, or a test's double) and
    // tells the user through prompts; both must outlive it.
    CPrinting(delivery::PrintSystem& system, platform::PromptService& prompts);

    // Fills the printer list with every printer and selects the system's
    // default one (entry 0 when the default is not listed). False when there is
    // no printer or the printers cannot be listed (with the message).
    bool FillPrinterList(delivery::Choices& printers);
    // Lists the papers of the printer selected in printers, keeping the
    // previous paper by prefix, else the first "A4...", else the first. On
    // failure the paper list is left as it was.
    bool FillPaperList(const delivery::Choices& printers, delivery::Choices& papers);
    // Prints the image once with the job's settings. An empty image prints
    // nothing and succeeds.
    bool PrintImage(const Job& job, const imaging::Raster& image);
    // What the print service says about itself and the printer.
    delivery::PrintState state(const QString& printer) { return system_.state(printer); }

    // The position of the system's default printer in the last printer list.
    int defaultPrinterIndex() const { return defaultIndex_; }
    // The paper to choose where none was chosen, in the last paper list: the
    // printer's own default paper, else A4 or Letter as the locale prints,
    // else the first; -1 for an empty list.
    int defaultPaperIndex() const { return defaultPaper_; }
    // The paper codes of the listed papers, in list order (at most 256).
    const std::vector<std::uint16_t>& paperCodes() const { return codes_; }

    // The printer whose papers were listed last (shared by the whole process).
    static QString currentPrinterName();

    // The printer a stored choice names in a printer list. The queue's name
    // wins when that queue is listed; a stored name that is not listed any
    // more chooses nothing and is kept as missing, so that nothing prints on
    // another printer. Without a name the stored position counts (settings
    // written before names were kept); without either, the default printer.
    struct StoredPrinter {
        int index = -1;   // in the list; -1: none
        QString missing;  // the stored queue that is not listed
    };
    static StoredPrinter storedPrinter(const QStringList& printers, const QString& queue,
                                       std::optional<int> position, int defaultIndex);

    // The quality and colour tables of the Copy page's lists.
    static int printQualityFor(int qualityIndex);
    static int colorFor(int modeIndex);

  private:
    delivery::PrintSystem& system_;
    platform::PromptService& prompts_;
    int defaultIndex_ = 0;
    int defaultPaper_ = -1;
    std::vector<std::uint16_t> codes_;
    std::vector<QPageSize> sizes_;  // beside codes_
};
