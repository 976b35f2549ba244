#pragma once

#include <QEvent>

// Notices among the skinned controls. WM_SKIN_HOVER is sent (a direct signal),
// WM_SKIN_RADIO is posted, so a radio button's group is cleared after the
// current event, as on the desktop the scanner came from.
inline constexpr int WM_SKIN_RADIO = 0x500;
inline constexpr int WM_SKIN_HOVER = 0x508;

// wParam values of WM_SKIN_HOVER.
inline constexpr int kSkinHoverEntered = 0;
inline constexpr int kSkinHoverLeft = 1;

class SkinRadioEvent final : public QEvent {
  public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + WM_SKIN_RADIO);
    SkinRadioEvent() : QEvent(kType) {}
};
