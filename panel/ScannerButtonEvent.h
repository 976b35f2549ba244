#pragma once

#include <QEvent>

// WM_SCANNER_BUTTON: a hardware button number (1..5) for the main panel,
// posted so that it is handled after the current event, as on the desktop
// the scanner came from.
inline constexpr int WM_SCANNER_BUTTON = 0x464;

class ScannerButtonEvent final : public QEvent {
  public:
    static constexpr QEvent::Type kType =
        static_cast<QEvent::Type>(QEvent::User + WM_SCANNER_BUTTON);
    explicit ScannerButtonEvent(int button) : QEvent(kType), button_(button) {}
    int button() const { return button_; }

  private:
    int button_;
};
