#pragma once

// The File profile: scan and save as a numbered file in one of eleven types,
// then open the output folder if the user chose so.

#include "profiles/CProfilePage.h"

class CJFile final : public CProfilePage {
    Q_OBJECT
  public:
    explicit CJFile(const profiles::PageServices& services, QWidget* parent = nullptr);
    ~CJFile() override;

    void OnScan() override;
    // 1055 clicked.
    void OnOpenFolderClicked();
    int openFolder() const { return openFolder_; }
    // The eleven types, "Doc" last.
    static QStringList fileTypes();

  protected:
    void OnInitDialog() override;
    void loadOwnValues() override;
    void saveOwnValue(const QString& name) override;
    void defaultOwnValues() override;

  private:
    // The finished document: told, and its folder opened if the user chose so.
    void deliverDocument(const QString& outputName) override;

  private:
    void showOpenFolderState();
    profiles::WriteOutcome writeFileOutput(const QString& outputName);
    void openOutputFolder(const QString& outputName);

    int openFolder_ = 0;
};
