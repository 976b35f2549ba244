#pragma once

#include <QPixmap>

namespace resources {

// The skin bitmap with this ID, or a null pixmap when the program has none
// (callers fall back as a missing picture requires). On a dense screen it is
// the picture painted at twice the size, with a device pixel ratio of 2: its
// deviceIndependentSize() is the bitmap's size in points either way.
QPixmap bitmap(int id);
// The picture at one pixel per point, for pixel work such as building mask
// regions.
QImage bitmapImage(int id);
// The pixels per point bitmap() loads at: 1, or 2 on a dense screen.
int bitmapScale();

}  // namespace resources
