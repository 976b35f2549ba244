#pragma once

#include "imaging/Raster.h"

#include <QList>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace delivery {

// dmPrintQuality: negative values are the driver's quality steps, positive
// values a resolution in dots per inch.
inline constexpr int DMRES_DRAFT = -1;
inline constexpr int DMRES_LOW = -2;
inline constexpr int DMRES_MEDIUM = -3;
inline constexpr int DMRES_HIGH = -4;
// dmColor.
inline constexpr int DMCOLOR_MONOCHROME = 1;
inline constexpr int DMCOLOR_COLOR = 2;

// The job settings a printer driver works with.
struct DeviceMode {
    int paperSize = 0;  // the paper code (QPageSize::windowsId())
    QPageSize page;     // the paper itself
    int copies = 1;
    int printQuality = DMRES_MEDIUM;
    int color = DMCOLOR_COLOR;
};

// One paper a printer offers.
struct Paper {
    QString name;
    int code = 0;
    QPageSize size;
};

struct PrinterEnumeration {
    QStringList names;    // in the order of enumeration
    QString defaultName;  // empty when the system has no default printer
    // 0 when the enumeration worked; kNoPrintSystem when there is no print
    // system at all; otherwise a system error with its text.
    int error = 0;
    QString errorText;
    static constexpr int kNoPrintSystem = 2;
};

// One printer during one job: the device context it prints through.
class PrintTarget {
  public:
    virtual ~PrintTarget() = default;

    // The printer's current settings.
    virtual DeviceMode currentSettings() const = 0;
    // Prepares the device with these settings; the metrics below follow them.
    virtual bool configure(const DeviceMode& mode) = 0;
    // Resolution in device pixels per inch and the printable area in device pixels.
    virtual int logPixelsX() const = 0;
    virtual int logPixelsY() const = 0;
    virtual int horzRes() const = 0;
    virtual int vertRes() const = 0;
    // Starts the document and its one page; false when the job cannot start.
    virtual bool startDocument(const QString& name) = 0;
    // Draws the image into place (device pixels, origin at the printable area).
    virtual void drawImage(const QRectF& place, const imaging::Raster& image) = 0;
    // Ends the page and the document; false when the printer refused the job.
    virtual bool endDocument() = 0;
};

// Why printing cannot go on, as far as the print service tells.
enum class PrintState {
    Ready,     // the service answers and the printer (if named) takes jobs
    NoServer,  // no print service answers
    Refusing,  // the printer rejects jobs or is stopped
};

// The printers of the machine.
class PrintSystem {
  public:
    virtual ~PrintSystem() = default;

    // Asks the print service about itself, and about printer when named.
    virtual PrintState state(const QString& printer) {
        (void)printer;
        return PrintState::Ready;
    }

    virtual PrinterEnumeration enumerate() = 0;
    // The printer's papers in the driver's order; false with the system's
    // text for the error when the printer cannot be read.
    virtual bool papers(const QString& printer, QList<Paper>* out, QString* errorText) = 0;
    // The printer's own default paper (its media-default) in millimetres;
    // none when the printer does not say.
    virtual std::optional<QSizeF> defaultPaperSize(const QString& printer) {
        (void)printer;
        return std::nullopt;
    }
    // Null when no printer of that name exists (any more).
    virtual std::unique_ptr<PrintTarget> open(const QString& printer) = 0;
};

}  // namespace delivery
