/*
 * A test double for PrintSystem. The test fills printers with FakePrinter descriptions, and
 * enumerate, papers and defaultPaperSize answer from that list. open() creates a FakeTarget that
 * appends a FakeJob at once and records into it the settings it was given, the document name,
 * every draw rectangle and the last image drawn. refuseStart and refuseEnd make a printer fail at
 * those steps, and state() keeps the base class's answer, Ready.
 */
#pragma once

#include "delivery/PrintSystem.h"

#include <QCoreApplication>
#include <QList>

#include <vector>

namespace delivery {

// One printer of the double below, as the test describes it.
struct FakePrinter {
    QString name;
    QList<delivery::Paper> papers;
    delivery::DeviceMode current;
    // 4800 by 6600 device pixels at 600 dpi is an 8 by 11 inch printable area.
    int dpiX = 600, dpiY = 600;
    int horzRes = 4800, vertRes = 6600;
    bool refuseStart = false;
    bool refuseEnd = false;
    std::optional<QSizeF> defaultPaperMm = std::nullopt;  // its media-default, if any
};

// One job as the double saw it.
struct FakeJob {
    QString printer;
    delivery::DeviceMode mode;
    bool configured = false;
    QString document;
    int pages = 0;
    std::vector<QRectF> draws;
    // Held as a copy, so the test can inspect it after the caller's raster is gone.
    imaging::Raster image;  // the last image drawn
    bool ended = false;
};

// Test double: a print system in memory with the printers the test
// describes, recording every job with the device settings it got and where it
// drew the image. Handed to what prints in place of the machine's printers.
class RecordingPrintSystem final : public delivery::PrintSystem {
  public:
    RecordingPrintSystem() = default;
    RecordingPrintSystem(const RecordingPrintSystem&) = delete;
    RecordingPrintSystem& operator=(const RecordingPrintSystem&) = delete;

    QList<FakePrinter> printers;
    QString defaultName;
    // A nonzero error makes enumerate list no names, while defaultName is still reported.
    int error = 0;
    QString errorText;
    // The same text QtPrintSystem gives for an unknown printer name.
    QString paperError =
        QCoreApplication::translate("QtPrintSystem", "The printer name is not valid.");
    std::vector<FakeJob> jobs;

    // With duplicate names, the first printer wins.
    FakePrinter* find(const QString& name) {
        for (auto& p : printers)
            if (p.name == name) return &p;
        return nullptr;
    }

    delivery::PrinterEnumeration enumerate() override {
        delivery::PrinterEnumeration e;
        e.error = error;
        e.errorText = errorText;
        if (error == 0)
            for (const auto& p : printers) e.names << p.name;
        e.defaultName = defaultName;
        return e;
    }

    bool papers(const QString& printer, QList<delivery::Paper>* out, QString* why) override {
        FakePrinter* p = find(printer);
        if (!p) {
            *why = paperError;
            return false;
        }
        *out = p->papers;
        return true;
    }

    std::optional<QSizeF> defaultPaperSize(const QString& printer) override {
        FakePrinter* p = find(printer);
        return p ? p->defaultPaperMm : std::nullopt;
    }

    std::unique_ptr<delivery::PrintTarget> open(const QString& printer) override;
};

class FakeTarget final : public delivery::PrintTarget {
  public:
    // Copies the FakePrinter, so later edits to printers do not reach an open target; the job is
    // recorded at opening, even if it is never configured.
    FakeTarget(RecordingPrintSystem& system, FakePrinter printer) : sys_(system), p_(printer) {
        sys_.jobs.push_back({});
        // An index rather than a pointer, because opening another target can reallocate jobs.
        index_ = sys_.jobs.size() - 1;
        job().printer = p_.name;
    }
    delivery::DeviceMode currentSettings() const override { return p_.current; }
    bool configure(const delivery::DeviceMode& mode) override {
        job().mode = mode;
        job().configured = true;
        return true;
    }
    int logPixelsX() const override { return p_.dpiX; }
    int logPixelsY() const override { return p_.dpiY; }
    int horzRes() const override { return p_.horzRes; }
    int vertRes() const override { return p_.vertRes; }
    bool startDocument(const QString& name) override {
        if (p_.refuseStart) return false;
        job().document = name;
        job().pages = 1;
        return true;
    }
    void drawImage(const QRectF& place, const imaging::Raster& image) override {
        job().draws.push_back(place);
        job().image = image;
    }
    bool endDocument() override {
        // refuseEnd leaves ended false and makes the call fail.
        job().ended = !p_.refuseEnd;
        return job().ended;
    }

  private:
    FakeJob& job() { return sys_.jobs[index_]; }
    RecordingPrintSystem& sys_;
    FakePrinter p_;
    std::size_t index_ = 0;
};

inline std::unique_ptr<delivery::PrintTarget> RecordingPrintSystem::open(const QString& printer) {
    FakePrinter* p = find(printer);
    // An unknown printer gives null, and no job is recorded.
    if (!p) return nullptr;
    return std::make_unique<FakeTarget>(*this, *p);
}

}  // namespace delivery
