/*
 * Compares two painted images pixel by pixel, tolerating small differences only at edge pixels of
 * the expected image. samePicture converts both to premultiplied ARGB and uses channelDifference
 * for the largest per-channel gap. isEdge decides whether a differing pixel may differ at all, and
 * describe prints pixels in the failure message.
 */
#include "Pictures.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace testsupport {

namespace {

// The largest of the four absolute channel gaps: (200,30,30,255) against (203,30,28,255) gives 3.
int channelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// A pixel of an edge: part transparent, or its neighbourhood is not flat.
bool isEdge(const QImage& image, int x, int y) {
    const QRgb centre = image.pixel(x, y);
    // Being part transparent alone makes an edge, without looking at neighbours.
    if (qAlpha(centre) != 0 && qAlpha(centre) != 255) return true;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            // Neighbours off the image are skipped, so a corner pixel is judged by its 3 in-image
            // neighbours.
            if (nx < 0 || ny < 0 || nx >= image.width() || ny >= image.height()) continue;
            if (image.pixel(nx, ny) != centre) return true;
        }
    return false;
}

std::string describe(QRgb p) {
    std::ostringstream out;
    out << "(" << qRed(p) << "," << qGreen(p) << "," << qBlue(p) << "," << qAlpha(p) << ")";
    return out.str();
}

}  // namespace

::testing::AssertionResult samePicture(const QImage& actual, const QImage& expected,
                                       const PictureTolerance& tolerance) {
    if (actual.isNull() || expected.isNull())
        return ::testing::AssertionFailure()
               << (actual.isNull() ? "the picture" : "the expected picture") << " is empty";
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "sizes differ: " << actual.width() << "x" << actual.height() << ", expected "
               << expected.width() << "x" << expected.height();
    // Premultiplied, so that the colour of a nearly transparent pixel weighs
    // as little as it shows.
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int edgeDiffers = 0, largest = 0;
    for (int y = 0; y < e.height(); ++y)
        for (int x = 0; x < e.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = e.pixel(x, y);
            const int d = channelDifference(p, q);
            if (d == 0) continue;
            // Edges are judged on the expected picture, so a change to a pixel that is flat in
            // expected fails whatever its size.
            const bool edge = isEdge(e, x, y);
            // Any difference off an edge, or beyond tolerance.levels on one, fails at the first
            // such pixel in row order.
            if (!edge || d > tolerance.levels)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << describe(p) << ", expected "
                       << describe(q) << (edge ? ": an edge pixel, " : ": not an edge pixel, ") << d
                       << " levels apart";
            ++edgeDiffers;
            largest = std::max(largest, d);
        }
    // With the defaults on a 64 x 64 picture: 16 + int(0.01 * 4096) = 16 + 40 = 56 edge pixels may
    // differ.
    const int bound = tolerance.pixels + static_cast<int>(tolerance.share * e.width() * e.height());
    if (edgeDiffers > bound)
        return ::testing::AssertionFailure() << edgeDiffers << " edge pixels differ (by up to "
                                             << largest << " levels), more than " << bound;
    return ::testing::AssertionSuccess()
           << edgeDiffers << " edge pixels differ by up to " << largest << " levels";
}

}  // namespace testsupport
