#pragma once

// Comparing painted pictures. Qt's raster engine takes CPU-specific paths,
// so the anti-aliased edge of a shape may come out a few levels apart on
// another x86-64 CPU; everything else of a painting is the same bytes.

#include <QImage>

#include <gtest/gtest.h>

namespace testsupport {

struct PictureTolerance {
    // The most a channel (premultiplied) of an edge pixel may differ.
    int levels = 8;
    // How many edge pixels may differ: this many plus a share of the picture.
    int pixels = 16;
    double share = 0.01;
};

// Whether actual is the picture expected: the same size, every pixel the
// same except edge pixels (those of an edge or anti-aliased in expected:
// their 3 x 3 neighbourhood is not one colour, or they are part transparent),
// which may differ by up to tolerance.levels, and no more than the bound of
// them. The message says where and how they differ.
::testing::AssertionResult samePicture(const QImage& actual, const QImage& expected,
                                       const PictureTolerance& tolerance = {});

}  // namespace testsupport
