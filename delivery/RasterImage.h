#pragma once

#include "imaging/Raster.h"

#include <QImage>

namespace delivery {

// A QImage over the raster's own pixels (no copy): valid only while the
// raster lives and is not changed. Null for a raster it cannot show.
QImage imageView(const imaging::Raster& raster);

}  // namespace delivery
