/*
 * Fills the Copy page's printer and paper lists from a PrintSystem, reports problems through a
 * PromptService and prints one image. FillPaperList follows the printer chosen after
 * FillPrinterList and rebuilds codes_ and sizes_. PrintImage reads those by paper index, so a
 * paper index only means something against the last paper list. The chosen printer's name is kept
 * for the whole process.
 */
#include "delivery/CPrinting.h"

#include <QCoreApplication>
#include "delivery/PrintPlacement.h"
#include "platform/LocalePaper.h"
#include "platform/Prompt.h"

using delivery::Choices;
using delivery::DeviceMode;
using delivery::Paper;

namespace {

// Function-local static: every CPrinting in the process shares this one name.
QString& currentPrinter() {
    static QString name;
    return name;
}

// Case-insensitive, and the first match wins, so "a4" finds "A4 (210 x 297 mm)"; -1 when nothing
// matches.
int findPrefix(const QStringList& entries, const QString& prefix) {
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).startsWith(prefix, Qt::CaseInsensitive)) return i;
    return -1;
}

// The first listed paper of this size (millimetres, within half a millimetre).
int findSize(const std::vector<QPageSize>& sizes, const QSizeF& mm) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const QSizeF s = sizes[i].size(QPageSize::Millimeter);
        // Orientation counts: a 210 x 297 target does not match a 297 x 210 paper.
        if (qAbs(s.width() - mm.width()) <= 0.5 && qAbs(s.height() - mm.height()) <= 0.5)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

CPrinting::CPrinting(delivery::PrintSystem& system, platform::PromptService& prompts)
    : system_(system), prompts_(prompts) {}

QString CPrinting::currentPrinterName() {
    return currentPrinter();
}

int CPrinting::printQualityFor(int qualityIndex) {
    switch (qualityIndex) {
        case 0:
            return delivery::DMRES_HIGH;
        case 2:
            return delivery::DMRES_LOW;
        case 3:
            return delivery::DMRES_DRAFT;
        default:
            return delivery::DMRES_MEDIUM;
    }
}

int CPrinting::colorFor(int modeIndex) {
    // Every index but 1, out-of-range ones included, prints in colour.
    return modeIndex == 1 ? delivery::DMCOLOR_MONOCHROME : delivery::DMCOLOR_COLOR;
}

CPrinting::StoredPrinter CPrinting::storedPrinter(const QStringList& printers, const QString& queue,
                                                  std::optional<int> position, int defaultIndex) {
    StoredPrinter chosen;
    // With printers {"A", "B"}: queue "C" gives -1 and missing "C"; no queue and position 5 gives
    // -1; no queue, no position and defaultIndex 1 gives 1. Names match exactly, case included.
    if (!queue.isEmpty()) {
        chosen.index = static_cast<int>(printers.indexOf(queue));
        if (chosen.index < 0) chosen.missing = queue;
        return chosen;
    }
    const int index = position.value_or(defaultIndex);
    chosen.index = index >= 0 && index < printers.size() ? index : -1;
    return chosen;
}

bool CPrinting::FillPrinterList(Choices& printers) {
    const delivery::PrinterEnumeration found = system_.enumerate();
    if (found.error == delivery::PrinterEnumeration::kNoPrintSystem) {
        prompts_.showMessage(QCoreApplication::translate(
            "CPrinting", "No printer is set up. Add a printer in the system's printer settings."));
        return false;
    }
    // Any other nonzero error shows the system's own text.
    if (found.error != 0) {
        prompts_.showMessage(found.errorText, platform::PromptIcon::Information,
                             platform::PromptButtons::Ok, nullptr,
                             QCoreApplication::translate("CPrinting", "Error", "printer list"));
        return false;
    }
    // An empty list fails without a prompt; every failure leaves printers and defaultIndex_
    // untouched.
    if (found.names.isEmpty()) return false;

    printers.entries = found.names;
    const int index = found.names.indexOf(found.defaultName);
    // A default missing from the list (indexOf gives -1) falls back to entry 0.
    defaultIndex_ = index < 0 ? 0 : index;
    printers.selected = defaultIndex_;
    currentPrinter() = found.names.at(defaultIndex_);
    return true;
}

bool CPrinting::FillPaperList(const Choices& printers, Choices& papers) {
    // Without a selected printer the Copy page refuses to scan anyway.
    if (!printers.hasSelection()) return false;
    // Set before the query, so it changes even when listing papers fails.
    currentPrinter() = printers.selectedText();

    QList<Paper> offered;
    QString why;
    if (!system_.papers(currentPrinter(), &offered, &why)) {
        prompts_.showMessage(why, platform::PromptIcon::Information, platform::PromptButtons::Ok,
                             nullptr,
                             QCoreApplication::translate("CPrinting", "Error", "paper list"));
        return false;
    }

    const QString previous = papers.selectedText();
    const bool hadSelection = papers.hasSelection();
    Choices listed;
    // The names, codes_ and sizes_ skip the same empty names, and the cap only cuts the tail, so
    // entry i of codes_ and sizes_ describes listed entry i; papers past the 256th are listed
    // without a code.
    codes_.clear();
    sizes_.clear();
    for (const Paper& paper : offered) {
        if (paper.name.isEmpty()) continue;
        listed.entries << paper.name;
        if (codes_.size() < static_cast<std::size_t>(kMaxPaperCodes)) {
            codes_.push_back(static_cast<std::uint16_t>(paper.code));
            sizes_.push_back(paper.size);
        }
    }

    // The earlier choice survives when a new name starts with its text; an empty list selects -1.
    int pick = hadSelection ? findPrefix(listed.entries, previous) : -1;
    if (pick < 0) pick = findPrefix(listed.entries, QStringLiteral("A4"));
    if (pick < 0 && !listed.entries.isEmpty()) pick = 0;
    listed.selected = pick;
    papers = listed;

    int fallback = -1;
    if (const auto own = system_.defaultPaperSize(currentPrinter()))
        fallback = findSize(sizes_, *own);
    if (fallback < 0) {
        const bool letter = platform::localeUsesLetterPaper();
        fallback = findSize(
            sizes_,
            QPageSize(letter ? QPageSize::Letter : QPageSize::A4).size(QPageSize::Millimeter));
        if (fallback < 0)
            fallback = findPrefix(listed.entries,
                                  letter ? QStringLiteral("Letter") : QStringLiteral("A4"));
    }
    if (fallback < 0 && !listed.entries.isEmpty()) fallback = 0;
    defaultPaper_ = fallback;
    return true;
}

bool CPrinting::PrintImage(const Job& job, const imaging::Raster& image) {
    std::unique_ptr<delivery::PrintTarget> target;
    if (!job.printer.isEmpty()) target = system_.open(job.printer);
    if (!target) {
        prompts_.showMessage(QCoreApplication::translate(
            "CPrinting", "The printer is not ready. Check that it is on and connected."));
        return false;
    }

    DeviceMode mode = target->currentSettings();
    // Without fit to paper the printer keeps its own paper.
    if (job.fitToPaper && job.paperIndex >= 0 && job.paperIndex < static_cast<int>(codes_.size())) {
        mode.paperSize = codes_[job.paperIndex];
        mode.page = sizes_[job.paperIndex];
    }
    mode.copies = job.copies;
    mode.printQuality = printQualityFor(job.qualityIndex);
    mode.color = colorFor(job.modeIndex);
    if (!target->configure(mode)) return false;

    // An empty image returns after configure but before any document is started.
    if (image.width <= 0 || image.height <= 0 || image.pixels.empty()) return true;

    if (!target->startDocument(kDocumentName)) return false;
    delivery::PlacementInput in;
    in.width = image.width;
    in.height = image.height;
    in.xDpi = image.xDpi;
    in.yDpi = image.yDpi;
    in.logPixelsX = target->logPixelsX();
    in.logPixelsY = target->logPixelsY();
    in.horzRes = target->horzRes();
    in.vertRes = target->vertRes();
    in.fitToPaper = job.fitToPaper;
    // Placement comes from the image's pixels and resolution, the device's pixels per inch and
    // resolution, and fitToPaper.
    target->drawImage(delivery::placeImage(in), image);
    return target->endDocument();
}
