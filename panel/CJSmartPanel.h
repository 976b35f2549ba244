#pragma once

#include "panel/FunctionHost.h"

#include <QDialog>

#include <functional>

// The main panel. (Minimal for now: the skinned panel replaces the body.)
class CJSmartPanel : public QDialog, public FunctionHost {
    Q_OBJECT
public:
    explicit CJSmartPanel(int launchButton, QWidget* parent = nullptr);

    // Receives every WM_SCANNER_BUTTON the panel handles.
    void setScannerButtonHandler(std::function<void(int button)> handler);
    // Posts WM_SCANNER_BUTTON to the panel.
    void postScannerButton(int button);

    void RunFunction(resources::Function function) override;
    void OpenSettingsHub() override;
    bool isFunctionRunning() const override { return running_; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    int launchButton_;
    bool launchPosted_ = false;
    bool running_ = false;
    std::function<void(int)> scannerButtonHandler_;
};
