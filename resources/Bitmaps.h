#pragma once

#include <QPixmap>

namespace resources {

// The skin bitmap with this ID, or a null pixmap when the program has none
// (callers fall back as a missing picture requires).
QPixmap bitmap(int id);
// The same picture as an image, for pixel work such as building mask regions.
QImage bitmapImage(int id);

}  // namespace resources
