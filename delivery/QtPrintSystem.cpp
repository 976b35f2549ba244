/*
 * Implements PrintSystem over Qt Print Support and the lazily loaded libcups. open() yields a
 * QtPrintTarget, whose calls run configure, startDocument, drawImage, endDocument in that order.
 * configure sets up a PDF QPrinter in a fresh temporary folder with the real printer's page layout
 * and resolution, the painter draws into that PDF, and endDocument closes it and hands it to CUPS
 * with copies, media, colour and quality options. state() and defaultPaperSize() ask CUPS
 * directly, while printer names and papers come from QPrinterInfo.
 */
#include "delivery/QtPrintSystem.h"

#include "delivery/CupsLibrary.h"
#include "delivery/RasterImage.h"
#include "platform/Folders.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace delivery {

namespace {

// What the system says about a printer name it does not know.
QString kInvalidPrinterName() {
    return QCoreApplication::translate("QtPrintSystem", "The printer name is not valid.");
}

// Owns the temporary folder that holds job.pdf, so the file is removed together with the target; a
// second configure replaces the folder and with it the earlier file.
class QtPrintTarget final : public PrintTarget {
  public:
    explicit QtPrintTarget(const QPrinterInfo& info) : info_(info) {}
    // Ends a page that was started but never finished; nothing is submitted then.
    ~QtPrintTarget() override {
        if (painter_.isActive()) painter_.end();
    }

    DeviceMode currentSettings() const override {
        DeviceMode m;
        m.page = info_.defaultPageSize();
        m.paperSize = m.page.windowsId();
        m.copies = 1;
        // A native printer at high resolution reports the device's resolution, so printQuality
        // holds a positive dpi here, which resolutionFor passes through unchanged.
        const QPrinter native(info_, QPrinter::HighResolution);
        m.printQuality = native.resolution();
        m.color =
            info_.defaultColorMode() == QPrinter::GrayScale ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
        return m;
    }

    bool configure(const DeviceMode& mode) override {
        mode_ = mode;
        // A page size that is not valid, such as a default-constructed QPageSize, falls back to
        // the printer's own default paper.
        if (!mode_.page.isValid()) mode_.page = info_.defaultPageSize();
        const int dpi = resolutionFor(mode.printQuality);

        // The printer's own margins for this paper, at this resolution.
        QPrinter native(info_, QPrinter::HighResolution);
        native.setResolution(dpi);
        native.setPageSize(mode_.page);
        const QPageLayout layout = native.pageLayout();

        QString base = platform::folders::temporary().value_or(QDir::tempPath());
        dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/print-XXXXXX"));
        // On the first configure pdf_ is still null at this point, so the metrics report 0 and
        // startDocument fails.
        if (!dir_->isValid()) return false;
        file_ = dir_->filePath(QStringLiteral("job.pdf"));

        pdf_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        pdf_->setOutputFormat(QPrinter::PdfFormat);
        pdf_->setOutputFileName(file_);
        pdf_->setResolution(dpi);
        pdf_->setPageLayout(layout);
        // Not full page: the painter's origin is the corner of the printable area, as the
        // PrintTarget contract expects.
        pdf_->setFullPage(false);
        pdf_->setColorMode(mode.color == DMCOLOR_MONOCHROME ? QPrinter::GrayScale
                                                            : QPrinter::Color);
        return true;
    }

    // Returns 0 before a successful configure.
    int logPixelsX() const override { return pdf_ ? pdf_->resolution() : 0; }
    int logPixelsY() const override { return pdf_ ? pdf_->resolution() : 0; }
    int horzRes() const override {
        return pdf_ ? qRound(pdf_->pageRect(QPrinter::DevicePixel).width()) : 0;
    }
    int vertRes() const override {
        return pdf_ ? qRound(pdf_->pageRect(QPrinter::DevicePixel).height()) : 0;
    }

    bool startDocument(const QString& name) override {
        if (!pdf_) return false;
        title_ = name;
        pdf_->setDocName(name);
        // Beginning the painter opens the PDF file for writing.
        return painter_.begin(pdf_.get());
    }

    void drawImage(const QRectF& place, const imaging::Raster& image) override {
        // The view shares the raster's pixels; a raster that imageView cannot show is skipped
        // without error.
        const QImage view = imageView(image);
        if (painter_.isActive() && !view.isNull()) painter_.drawImage(place, view);
    }

    bool endDocument() override {
        // Ending the painter finishes the PDF, so only a completely written file is submitted.
        if (!painter_.isActive() || !painter_.end()) return false;
        return submit();
    }

  private:
    // The driver's quality steps as resolutions the printer offers.
    int resolutionFor(int quality) const {
        if (quality > 0) return quality;
        QList<int> offered = info_.supportedResolutions();
        // Sorted ascending: front() is the lowest resolution and back() the highest.
        std::sort(offered.begin(), offered.end());
        // Largest offered resolution up to limit, else the lowest one. With {150, 300, 1200} and
        // limit 600 this gives 300; with {1200, 2400} and limit 300 it gives 1200.
        auto highestUpTo = [&](int limit) {
            int best = offered.front();
            for (int r : offered)
                if (r <= limit) best = r;
            return best;
        };
        // With no resolutions listed, high and medium get 600 and every other step gets 300. The
        // lambda is called only after this check, so front() is never reached on an empty list.
        if (offered.isEmpty()) return quality == DMRES_HIGH || quality == DMRES_MEDIUM ? 600 : 300;
        switch (quality) {
            case DMRES_HIGH:
                return offered.back();
            case DMRES_DRAFT:
                return offered.front();
            case DMRES_LOW:
                return highestUpTo(300);
            default:
                // Medium and any other negative step.
                return highestUpTo(600);
        }
    }

    bool submit() {
        const CupsLibrary* cups = CupsLibrary::get();
        if (!cups) return false;
        cups_option_t* options = nullptr;
        int count = 0;
        // cupsAddOption may reallocate the array and returns the new count, so each call takes the
        // previous count and the address of the pointer.
        count = cups->addOption("copies", QByteArray::number(mode_.copies).constData(), count,
                                &options);
        const QByteArray media = mode_.page.key().toUtf8();
        if (!media.isEmpty()) count = cups->addOption("media", media.constData(), count, &options);
        if (mode_.color == DMCOLOR_MONOCHROME)
            count = cups->addOption("print-color-mode", "monochrome", count, &options);
        else if (info_.supportedColorModes().contains(QPrinter::Color))
            count = cups->addOption("print-color-mode", "color", count, &options);
        if (mode_.printQuality < 0) {
            // IPP print-quality: 3 draft, 4 normal, 5 high; medium and low both map to 4.
            const char* ipp = mode_.printQuality == DMRES_HIGH    ? "5"
                              : mode_.printQuality == DMRES_DRAFT ? "3"
                                                                  : "4";
            count = cups->addOption("print-quality", ipp, count, &options);
        }
        // The job id is positive on success and 0 on failure.
        const int job = cups->printFile2(
            CUPS_HTTP_DEFAULT, info_.printerName().toUtf8().constData(), file_.toUtf8().constData(),
            title_.toUtf8().constData(), count, options);
        cups->freeOptions(count, options);
        return job > 0;
    }

    QPrinterInfo info_;
    DeviceMode mode_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString file_;
    QString title_;
    std::unique_ptr<QPrinter> pdf_;
    QPainter painter_;
};

// The system's default destination as `lpstat -d` shows it: the user's
// choice (LPDEST, PRINTER, lpoptions) first, else the server's; empty when
// there is none.
QString defaultDestination() {
    const CupsLibrary* cups = CupsLibrary::get();
    if (!cups) return {};
    cups_dest_t* dests = nullptr;
    const int count = cups->getDests2(CUPS_HTTP_DEFAULT, &dests);
    const cups_dest_t* chosen = cups->getDest(nullptr, nullptr, count, dests);
    // The name is copied before freeDests, because chosen points into the array.
    const QString name = chosen ? QString::fromUtf8(chosen->name) : QString();
    cups->freeDests(count, dests);
    return name;
}

}  // namespace

// Connects to the configured server with its encryption setting, blocking, with a 10000 ms
// timeout. An empty printer name checks only that the server answers, and a printer the server
// does not know still counts as Ready.
PrintState QtPrintSystem::state(const QString& printer) {
    const CupsLibrary* cups = CupsLibrary::get();
    if (!cups) return PrintState::NoServer;
    http_t* http = cups->httpConnect2(cups->server(), cups->ippPort(), nullptr, AF_UNSPEC,
                                      cups->encryption(), 1, 10000, nullptr);
    if (!http) return PrintState::NoServer;
    PrintState result = PrintState::Ready;
    if (!printer.isEmpty()) {
        cups_dest_t* dest = cups->getNamedDest(http, printer.toUtf8().constData(), nullptr);
        if (dest) {
            const char* accepting =
                cups->getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
            const char* state = cups->getOption("printer-state", dest->num_options, dest->options);
            // IPP printer-state 5: stopped.
            if ((accepting && QByteArray(accepting) == "false") ||
                (state && QByteArray(state) == "5"))
                result = PrintState::Refusing;
            // Frees the single destination that cupsGetNamedDest returned.
            cups->freeDests(1, dest);
        }
    }
    cups->httpClose(http);
    return result;
}

// error stays 0 here: a failing system shows up as an empty list or an empty default name.
PrinterEnumeration QtPrintSystem::enumerate() {
    PrinterEnumeration e;
    e.names = QPrinterInfo::availablePrinterNames();
    e.defaultName = defaultDestination();
    return e;
}

bool QtPrintSystem::papers(const QString& printer, QList<Paper>* out, QString* errorText) {
    // For an unknown name, out is left untouched and only the error text is set.
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull()) {
        if (errorText) *errorText = kInvalidPrinterName();
        return false;
    }
    out->clear();
    for (const QPageSize& size : info.supportedPageSizes())
        out->append(Paper{size.name(), size.windowsId(), size});
    return true;
}

std::optional<QSizeF> QtPrintSystem::defaultPaperSize(const QString& printer) {
    const CupsLibrary* cups = CupsLibrary::get();
    if (!cups) return std::nullopt;
    cups_dest_t* dest =
        cups->getNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
    if (!dest) return std::nullopt;
    // The user's own choice for the queue (lpoptions), else the queue's media-default.
    QByteArray media = cups->getOption("media", dest->num_options, dest->options);
    const char* uri = cups->getOption("printer-uri-supported", dest->num_options, dest->options);
    // The server is asked only when there is no user choice and the queue's URI is known.
    if (media.isEmpty() && uri) {
        ipp_t* request = cups->ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                           nullptr, "media-default");
        // cupsDoRequest takes ownership of request, so only the response is deleted here.
        if (ipp_t* response = cups->doRequest(CUPS_HTTP_DEFAULT, request, "/")) {
            if (ipp_attribute_t* a =
                    cups->ippFindAttribute(response, "media-default", IPP_TAG_ZERO))
                media = cups->ippGetString(a, 0, nullptr);
            cups->ippDelete(response);
        }
    }
    cups->freeDests(1, dest);
    if (media.isEmpty()) return std::nullopt;
    // Tries three naming schemes in turn: PWG self-describing names, PPD names, then legacy names.
    pwg_media_t* size = cups->pwgMediaForPWG(media.constData());
    if (!size) size = cups->pwgMediaForPPD(media.constData());
    if (!size) size = cups->pwgMediaForLegacy(media.constData());
    if (!size || size->width <= 0 || size->length <= 0) return std::nullopt;
    // PWG sizes are in hundredths of a millimetre: a width of 21000 gives 210 mm.
    return QSizeF(size->width / 100.0, size->length / 100.0);
}

std::unique_ptr<PrintTarget> QtPrintSystem::open(const QString& printer) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    // An unknown printer gives null; anything else is only checked once configure runs.
    if (info.isNull()) return nullptr;
    return std::make_unique<QtPrintTarget>(info);
}

}  // namespace delivery
