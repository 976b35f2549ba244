#include "delivery/PrintPlacement.h"

#include <cmath>

namespace delivery {

QRectF placeImage(const PlacementInput& in) {
    // A resolution of 0 never comes from a scan; treat the image as square-pixelled.
    int x = in.xDpi > 0 ? in.xDpi : in.yDpi;
    int y = in.yDpi > 0 ? in.yDpi : in.xDpi;
    if (x <= 0 || y <= 0) x = y = 1;

    if (!in.fitToPaper) {
        const double w = std::trunc(in.logPixelsX * in.width / x);
        const double h = std::trunc(in.logPixelsY * in.height / y);
        return QRectF(0, 0, w, h);
    }

    // Stretch the axis of lower resolution by the whole-number ratio first.
    double correctedW, correctedH;
    if (x >= y) {
        const int q = x / y;
        correctedW = std::trunc(in.width);
        correctedH = std::trunc(in.height * q);
    } else {
        const int q = y / x;
        correctedW = std::trunc(in.width * q);
        correctedH = std::trunc(in.height);
    }
    if (correctedW <= 0 || correctedH <= 0) return QRectF(1, 1, 0, 0);

    // The scale factors are single precision on purpose: 6600 / 2000 lies just
    // below 3.3 there, and the drawn size follows from that.
    const float sx = static_cast<float>(in.horzRes / correctedW);
    const float sy = static_cast<float>(in.vertRes / correctedH);
    if (sx < sy) return QRectF(1, 1, in.width * sx, in.height * sx);
    return QRectF(1, 1, std::trunc(in.width * sy), std::trunc(in.height * sy));
}

}  // namespace delivery
