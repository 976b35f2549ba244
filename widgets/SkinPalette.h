// The skin's colours: the pictures are painted in them, and the words the
// program writes over the pictures take theirs from the same list.
#pragma once

#include <QColor>

namespace skin {

namespace colour {
inline const QColor navy900{0x12, 0x1A, 0x26};
inline const QColor navy800{0x1A, 0x24, 0x33};
inline const QColor navy700{0x23, 0x30, 0x43};
inline const QColor navy600{0x2E, 0x3D, 0x54};
inline const QColor navy500{0x3B, 0x4C, 0x66};
inline const QColor onNavy{0xDC, 0xE5, 0xF2};
inline const QColor onNavyMuted{0x93, 0xA3, 0xB8};
inline const QColor accent{0x2F, 0x7B, 0xF5};
inline const QColor accentLight{0x4C, 0x90, 0xFA};
inline const QColor accentDark{0x1D, 0x5F, 0xD0};
inline const QColor accentDeep{0x17, 0x4C, 0xA8};
inline const QColor accentTint{0xE8, 0xF0, 0xFE};
inline const QColor page{0xFF, 0xFF, 0xFF};
inline const QColor canvas{0xF3, 0xF5, 0xF8};
inline const QColor line{0xDD, 0xE2, 0xE9};
inline const QColor border{0xC5, 0xCD, 0xD8};
inline const QColor ink{0x1E, 0x27, 0x35};
inline const QColor inkMuted{0x55, 0x61, 0x72};
inline const QColor danger{0xE5, 0x48, 0x4D};
inline const QColor dangerDark{0xB8, 0x32, 0x37};
}  // namespace colour

}  // namespace skin
