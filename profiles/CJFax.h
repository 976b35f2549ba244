#pragma once

// The Fax profile: scan in black and white at 200 dpi, keep the page as a
// numbered BMP, put a copy where the fax sending program picks it up, and
// start that program.

#include "profiles/CProfilePage.h"

class CJFax final : public CProfilePage {
    Q_OBJECT
  public:
    explicit CJFax(const profiles::PageServices& services, QWidget* parent = nullptr);
    ~CJFax() override;

    void OnScan() override;
    // The fixed places below the program's data folder.
    struct Places {
        QString programFolder;  // <data>/twain_32/Q9X3/
        QString program;        // <data>/twain_32/Q9X3/SendFax
        QString pictureFolder;  // <data>/twain_32/Q9X3/fax
        QString picture;        // <data>/twain_32/Q9X3/fax/fax.bmp
        QString document;       // <data>/twain_32/Q9X3/fax/fax.pdf, a document's pages
    };
    // dataFolder with or without a final '/'.
    static Places places(const QString& dataFolder);
    static Places places();
    // The fax sending program installed with this program, beside it in its
    // library folder; empty when absent.
    static QString ownFaxProgram();

    // A document of fax pages is one PDF of black-and-white pages.
    std::optional<imaging::DocumentType> documentType() const override {
        return imaging::DocumentType::Pdf;
    }

  protected:
    int pixelScanMode() const override { return 2; }
    void deliverDocument(const QString& outputName) override;

  private:
    // Always a bitmap, whatever the type list holds.
    QString outputExtension() const override { return QStringLiteral("Bmp"); }
    // The user's own fax program, else ours; saved names the file it sends.
    void startFaxProgram(const QString& saved);

    enum class Write { Ok, Failed, Raised };
    Write writeBmp(const QString& path);
};
