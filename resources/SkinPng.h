#pragma once

#include <QImage>
#include <QString>

namespace resources {

// A skin bitmap read with libpng, as Qt's own PNG reader would give it
// (RGB32, or ARGB32 with an alpha channel; the pHYs density): Qt asks every
// image format plugin about a file before its built-in readers, and loading
// them all (SVG's library with them) is a cost the program's start need not
// pay for its own 8-bit RGB and RGBA pictures. Null when the file is not
// such a PNG.
QImage readSkinPng(const QString& path);

}  // namespace resources
