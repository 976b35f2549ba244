#pragma once

#include <QRectF>

namespace delivery {

// Where a scanned image lands on the printed page, in printer pixels.
struct PlacementInput {
    double width = 0;  // image size in pixels
    double height = 0;
    int xDpi = 0;  // image resolution
    int yDpi = 0;
    int logPixelsX = 0;  // printer resolution
    int logPixelsY = 0;
    int horzRes = 0;  // printable area in printer pixels
    int vertRes = 0;
    bool fitToPaper = false;
};

// Actual size: the scanned page's physical size at (0, 0). Fit to paper: the
// largest proportional size inside the printable area, at (1, 1).
QRectF placeImage(const PlacementInput& in);

}  // namespace delivery
