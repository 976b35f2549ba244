#pragma once

#include "panel/FunctionHost.h"

#include <QDialog>
#include <QPixmap>
#include <QPoint>

#include <functional>
#include <map>
#include <optional>

class CSkinButton;
class PanelFactories;
namespace platform {
class PromptService;
}
class QPainter;

// The main panel: a borderless 600 x 114 strip with one skinned button per
// function, a settings button, a close button and a hover caption along the
// bottom. Closing it ends the program.
class CJSmartPanel : public QDialog, public FunctionHost {
    Q_OBJECT
  public:
    // System commands the panel answers (the low four bits are ignored).
    static constexpr int kScAbout = 0x0010;
    static constexpr int kScRestore = 0xF120;

    // factories: the runners of the functions and the hub; prompts: where the
    // about box goes. Both must outlive the panel.
    CJSmartPanel(const PanelFactories& factories, platform::PromptService& prompts,
                 int launchButton, QWidget* parent = nullptr);
    ~CJSmartPanel() override;

    // Receives every WM_SCANNER_BUTTON the panel handles.
    void setScannerButtonHandler(std::function<void(int button)> handler);
    // Asked before a click on a function's button runs it; false keeps it
    // from running (the gate tells the user why).
    void setFunctionGate(std::function<bool(resources::Function)> gate) {
        functionGate_ = std::move(gate);
    }
    // Posts WM_SCANNER_BUTTON to the panel.
    void postScannerButton(int button);

    void RunFunction(resources::Function function) override;
    void OpenSettingsHub() override;
    bool isFunctionRunning() const override { return running_; }
    std::optional<resources::Function> runningFunction() const override {
        return running_ ? std::optional(runningFunction_) : std::nullopt;
    }

    // Enables or disables the nine buttons, in the order the panel uses.
    void EnablePanelButtons(bool enable);
    // WM_SYSCOMMAND: the about box, or the default handling (restore).
    void systemCommand(int command);

    // A button or caption by control ID (nullptr if the panel has none).
    CSkinButton* control(int id) const;

  protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    // The background picture and the words written on it.
    void paintSkin(QPainter& p);
    void createControls();
    void onCommand(int id);
    void onSkinHover(int notice, int controlId);
    void showAboutBox();

    const PanelFactories& factories_;
    platform::PromptService& prompts_;
    int launchButton_;
    bool launchPosted_ = false;
    bool running_ = false;
    resources::Function runningFunction_ = resources::Function::File;
    std::function<void(int)> scannerButtonHandler_;
    std::function<bool(resources::Function)> functionGate_;
    QPixmap background_;
    QWidget* body_ = nullptr;  // the skin and every control, scrolled on a small screen
    std::map<int, CSkinButton*> controls_;
    // Where a manual drag started, when the window system cannot move the window itself.
    std::optional<QPoint> dragOffset_;
};
