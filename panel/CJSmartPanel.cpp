#include "panel/CJSmartPanel.h"

#include "panel/ScannerButtonEvent.h"

#include <QCoreApplication>

CJSmartPanel::CJSmartPanel(int launchButton, QWidget* parent)
    : QDialog(parent), launchButton_(launchButton) {
    setWindowTitle(QStringLiteral("HotKey_Q9X3"));
    resize(600, 114);
}

void CJSmartPanel::setScannerButtonHandler(std::function<void(int)> handler) {
    scannerButtonHandler_ = std::move(handler);
}

void CJSmartPanel::postScannerButton(int button) {
    QCoreApplication::postEvent(this, new ScannerButtonEvent(button));
}

void CJSmartPanel::RunFunction(resources::Function) {}

void CJSmartPanel::OpenSettingsHub() {}

bool CJSmartPanel::event(QEvent* e) {
    if (e->type() == ScannerButtonEvent::kType) {
        if (scannerButtonHandler_)
            scannerButtonHandler_(static_cast<ScannerButtonEvent*>(e)->button());
        return true;
    }
    return QDialog::event(e);
}

void CJSmartPanel::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!launchPosted_ && launchButton_ >= 1 && launchButton_ <= 5) postScannerButton(launchButton_);
    launchPosted_ = true;
}
