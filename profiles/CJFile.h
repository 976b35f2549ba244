#pragma once

// The File profile: scan and save as a numbered file in one of eleven types,
// then open the output folder if the user chose so.

#include "imaging/DocumentStage.h"
#include "profiles/CProfilePage.h"

class CJFile final : public CProfilePage {
    Q_OBJECT
  public:
    explicit CJFile(QWidget* parent = nullptr);
    ~CJFile() override;

    void OnScan() override;
    // 1055 clicked.
    void OnOpenFolderClicked();
    int openFolder() const { return openFolder_; }
    // 1090 clicked: the "Document" setting.
    void OnDocumentClicked();
    int document() const { return document_; }

    // The document a press adds a page to, while "Document" is on for a
    // type that holds many pages (Pdf, Tif); its pages wait in a stage in
    // the output folder.
    bool collectsDocument() const;
    imaging::DocumentStage documentStage() const;
    // Writes the open document under the next free numbered name, hands it
    // on as a single scan's file is, and ends it. False when there is none
    // or it could not be written (the user has been told; the pages stay).
    bool FinishDocument();
    // Ends the open document without writing it.
    bool DiscardDocument();

    // The eleven types, "Doc" last.
    static QStringList fileTypes();
    // "Doc" is offered exactly when this says the word-processor document can
    // be written; tests replace it.
    static void setDocAvailableFunction(std::function<bool()> available);

    std::optional<profiles::ScanJpeg> scanJpeg(const QString& outputName) const override;

  protected:
    void OnInitDialog() override;
    void loadOwnValues() override;
    void saveOwnValue(const QString& name) override;
    void defaultOwnValues() override;

  private:
    void showOpenFolderState();
    void showDocumentState();
    void scanDocumentPage();
    bool encodeDocumentPage(imaging::DocumentStage& stage, imaging::EncodedPage& page);
    profiles::WriteOutcome writeFileOutput(const QString& outputName);
    profiles::WriteOutcome writePdf(const QString& outputName);
    void openOutputFolder(const QString& outputName);

    int openFolder_ = 0;
    int document_ = 0;
    // The stage's file the colour page's JPEG goes to while it arrives.
    QString documentJpeg_;
};
