#pragma once

// The Copy profile: one press scans a page and prints it at once, so that
// scanner and printer work as a copier. It writes no file: its own scan
// settings, a brightness correction inside the imaging control, then one
// print job with the chosen copies, paper, quality, colour and scaling.

#include "delivery/CPrinting.h"
#include "profiles/CProfilePage.h"
#include "profiles/PageTimer.h"

#include <functional>
#include <memory>

class CSkinSlider;

class CJCopy final : public CProfilePage {
    Q_OBJECT
  public:
    // timers: where the page's two timers come from; real ones when empty.
    explicit CJCopy(const profiles::PageServices& services, QWidget* parent = nullptr,
                    const profiles::PageTimers& timers = {});
    ~CJCopy() override;

    void LoadSettings() override;
    void OnDefaults() override;  // 1026
    void OnApply() override;     // 1027
    void OnScan() override;      // 1008

    // Clicks of the fit-to-paper (1042) and actual-size (1043) pair.
    void OnFitToPaper();
    void OnActualSize();

    // --- Fields beyond the frame's. ---
    const QString& copies() const { return copies_; }
    int brightnessField() const { return brightness_; }
    bool fitToPaper() const { return fitToPaper_ != 0; }
    // The list index fields of the paper (1038), printer (1037), quality
    // (1044) and mode (1045) lists, -1 for no selection.
    int printListField(int listId) const;

    CSkinSlider* slider() const;
    CPrinting& printing() { return printing_; }
    // Timer 1 (copies field, 1000 ms) and timer 0 (brightness field, 0 or 800 ms).
    const profiles::PageTimer& copiesTimer() const { return *copiesTimer_; }
    const profiles::PageTimer& brightnessTimer() const { return *brightnessTimer_; }

    // --- ScanPage. ---
    std::optional<profiles::ScanParameters> ownScanParameters() const override;
    int brightness() const override;

    // The Copy variant of the scan parameters: its own resolution table
    // (150 dpi outside 0..6) and pixel modes, where greyscale turns to colour
    // for the printer "Acrobat Distiller" on release 4 of the system.
    static profiles::ScanParameters copyScanParameters(int resolutionIndex, int scanModeIndex,
                                                       int scanAreaIndex, const QString& printer,
                                                       int systemMajorVersion);

  protected:
    void OnInitDialog() override;
    void initOwnControls() override;
    void saveOwnValue(const QString& name) override;
    bool exchangeOwnData(bool saveAndValidate) override;

  private:
    // Gives the pair the pictures of the fit-to-paper flag; the focus picture
    // is 227 when the page sets the pair up, the state picture after a click.
    void showFitChoice(bool setUp);
    void onPairClicked(bool fit);
    void onPrinterChanged();
    void onCopiesChanged();
    void onCopiesTimer();
    void onBrightnessChanged();
    void onBrightnessTimer();
    void onSliderScroll(int code);
    void fillPaperList();
    // Selects the stored printer: by its queue's name, else by its position,
    // else the system's default.
    void selectStoredPrinter();
    void nameOwnControls();
    // Refills the paper list when it does not hold the selected printer's papers.
    void matchPaperListToPrinter();

    CPrinting printing_;
    QString papersOf_;      // the printer whose papers the paper list holds
    QString missingQueue_;  // the stored printer, when it is not installed any more
    std::unique_ptr<profiles::PageTimer> copiesTimer_;      // timer 1
    std::unique_ptr<profiles::PageTimer> brightnessTimer_;  // timer 0
    QString copies_;
    int brightness_ = 0;
    int fitToPaper_ = 0;
    int paper_ = 0;
    int printer_ = 0;
    int quality_ = 0;
    int mode_ = 0;
};
