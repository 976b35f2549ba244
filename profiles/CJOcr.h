#pragma once

// The OCR profile: scan, save as a numbered TIFF, BMP or JPEG file, and open
// it in the user's text-recognition program.

#include "profiles/CProfilePage.h"

class CJOcr final : public CProfilePage {
    Q_OBJECT
  public:
    explicit CJOcr(const profiles::PageServices& services, QWidget* parent = nullptr);
    ~CJOcr() override;

    void OnScan() override;
    // hotkey-ocr's searchable PDF and text beside the scan.
    QStringList sideExtensions() const override {
        return {QStringLiteral("pdf"), QStringLiteral("txt")};
    }

    // The recognition program: the one registered as "Winocr32.exe", else a
    // known one on PATH, else the program's own hotkey-ocr; empty when there
    // is none.
    static QString recognitionProgram();
    static QString ownRecognitionProgram();
    // "Install OCR software", naming a package that provides one.
    static QString noProgramMessage();
    // The types of this page, in its own order.
    static QStringList fileTypes();

  protected:
    void deliverDocument(const QString& outputName) override;

  private:
    // Starts program with the file; tells only when our own program fails.
    void handToRecognition(const QString& program, const QString& published);
};
