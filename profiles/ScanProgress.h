#pragma once

// The modal progress window of an acquisition: the page is read on a worker
// thread while this window shows how much has arrived and offers Cancel.

#include "acquisition/CLead.h"

#include <QDialog>

#include <atomic>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace platform {
class PromptService;
}

namespace profiles {

// Progress and cancellation shared between the reading thread and the window.
class SharedScanMonitor final : public acquisition::ScanMonitor {
  public:
    void progress(std::uint64_t received, std::uint64_t total) override {
        total_.store(total, std::memory_order_relaxed);
        received_.store(received, std::memory_order_relaxed);
    }
    bool cancelRequested() const override { return cancel_.load(); }
    void requestCancel() { cancel_.store(true); }
    std::uint64_t received() const { return received_.load(std::memory_order_relaxed); }
    std::uint64_t total() const { return total_.load(std::memory_order_relaxed); }

  private:
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> total_{0};
    std::atomic<bool> cancel_{false};
};

class ScanProgressDialog final : public QDialog {
    Q_OBJECT
  public:
    ScanProgressDialog(SharedScanMonitor& monitor, const QString& deviceName, QWidget* owner);

    // Percent of the page read, -1 while the size is unknown.
    int percent() const;
    QPushButton* cancelButton() const { return cancel_; }

  public slots:
    // The reading thread has ended: close.
    void finish();

  protected:
    // Escape and the close box cancel; the window stays until reading stops.
    void reject() override;

  private:
    void poll();
    void cancel();

    SharedScanMonitor& monitor_;
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    QTimer* timer_;
    bool finished_ = false;
};

// Acquires one page into lead off the user-interface thread while the
// progress window is shown modally over owner. A device error, or no device,
// is shown the way the scanner's own window would show it: the device's
// words, captioned with the device's name. A cancel shows nothing.
// Returns the control's result (0 = success).
std::int16_t runAcquisition(acquisition::CLead& lead, platform::PromptService& prompts,
                            QWidget* owner);

}  // namespace profiles
