// The comparison of painted pictures holds across CPUs and still sees a
// changed picture.

#include "Pictures.h"
#include "Sandbox.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A red disc, anti-aliased, on white.
QImage disc(QPointF centre = {32, 32}, QColor colour = QColor(200, 30, 30)) {
    // ARGB32 filled with opaque white, so only the painter's anti-aliasing yields colours between
    // white and the disc's.
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // A radius of 20.3 leaves the rim only partly covering its pixels, so the disc has
    // anti-aliased edge pixels.
    p.drawEllipse(centre, 20.3, 20.3);
    return image;
}

// The first n pixels along the disc's edge (neither white nor the disc's
// colour) moved by delta levels in each colour channel.
QImage shiftEdge(QImage image, int n, int delta) {
    for (int y = 0; y < image.height() && n > 0; ++y)
        for (int x = 0; x < image.width() && n > 0; ++x) {
            const QRgb p = image.pixel(x, y);
            // Plain white and the disc's colour are skipped so that only edge pixels move. The
            // scan runs row by row from the top.
            if (p == qRgb(255, 255, 255) || p == qRgb(200, 30, 30)) continue;
            const auto move = [delta](int v) { return std::clamp(v + delta, 0, 255); };
            // qRgb gives full alpha. Each channel is clamped to 0..255, so a channel already near
            // a limit moves less.
            image.setPixel(x, y, qRgb(move(qRed(p)), move(qGreen(p)), move(qBlue(p))));
            --n;
        }
    return image;
}

TEST(Pictures, AcceptEdgesAFewLevelsApartAndRejectAChangedPicture) {
    const QImage base = disc();
    // With the default tolerance of 8 levels and 56 pixels, 12 pixels shifted by 3 or 8 levels
    // pass (8 is not above the limit) and 20 levels fail. {4, 4, 0} allows only 4 pixels of up to
    // 4 levels, so 12 pixels fail.
    const struct {
        const char* what;
        std::function<QImage()> make;
        testsupport::PictureTolerance tolerance;
        bool same;
    } cases[] = {
        {"the same painting", [] { return disc(); }, {}, true},
        {"12 edge pixels 3 levels apart", [&] { return shiftEdge(base, 12, -3); }, {}, true},
        {"12 edge pixels 8 levels apart", [&] { return shiftEdge(base, 12, 8); }, {}, true},
        {"an edge pixel 20 levels apart", [&] { return shiftEdge(base, 1, -20); }, {}, false},
        {"12 edge pixels, 4 allowed", [&] { return shiftEdge(base, 12, 2); }, {4, 4, 0}, false},
        {"the disc moved by a pixel",
         [] {
             // Moving the disc changes pixels that the comparison does not excuse, so this case
             // must fail.
             return disc({33, 32});
         },
         {},
         false},
        {"the disc moved by a third of a pixel",
         [] {
             // Even a third of a pixel changes the anti-aliased rim beyond what the tolerance
             // excuses.
             return disc({32.33, 32});
         },
         {},
         false},
        {"the disc 4 levels redder",
         [] {
             // Every interior pixel is 4 levels off and none of them is an edge pixel, so each gap
             // there fails.
             return disc({32, 32}, QColor(204, 30, 30));
         },
         {},
         false},
        {"one pixel inside the disc a level apart",
         [&] {
             QImage changed = base;
             // The disc's centre is flat, so one level off is enough to fail.
             changed.setPixel(32, 32, qRgb(201, 30, 30));
             return changed;
         },
         {},
         false},
        {"one pixel of the background a level apart",
         [&] {
             QImage changed = base;
             // (2, 2) lies in the flat white background.
             changed.setPixel(2, 2, qRgb(254, 255, 255));
             return changed;
         },
         {},
         false},
        {"another size", [&] { return base.copy(0, 0, 63, 64); }, {}, false},
    };
    // AssertionResult converts to bool as its success.
    for (const auto& c : cases)
        EXPECT_EQ(bool(testsupport::samePicture(c.make(), base, c.tolerance)), c.same) << c.what;
}

// What the CPU changes: the generator run with Qt's faster CPU paths turned
// off paints the artwork a little differently, and the comparison takes it.
TEST(Pictures, ArtworkPaintedOnAnotherCpuPathIsTheSamePicture) {
    const QString out = QString::fromStdString(testsupport::sandbox()) + "/plain-cpu";
    QProcess skingen;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_NO_CPU_FEATURE switches off the listed CPU features in Qt, so the raster engine paints on
    // its plainer paths.
    env.insert("QT_NO_CPU_FEATURE",
               "avx512f avx512bw avx512dq avx512vl avx512cd avx2 avx f16c fma bmi bmi2 "
               "sse4.2 sse4.1 ssse3 sse3");
    skingen.setProcessEnvironment(env);
    skingen.start(QString::fromStdString(testsupport::binaryDir()) + "/tools/skingen/skingen",
                  {out});
    // Allows two minutes for the generator to paint every bitmap.
    ASSERT_TRUE(skingen.waitForFinished(120000));
    ASSERT_EQ(skingen.exitCode(), 0) << skingen.readAllStandardError().toStdString();
    const QString shipped = QString::fromStdString(testsupport::sourceDir()) + "/resources/bitmaps";
    int compared = 0;
    // Each PNG the generator wrote is compared with the file of the same name in
    // resources/bitmaps.
    for (const QString& name : QDir(out).entryList({QStringLiteral("*.png")}, QDir::Files)) {
        const QImage painted(out + "/" + name), committed(shipped + "/" + name);
        EXPECT_TRUE(testsupport::samePicture(painted, committed)) << name.toStdString();
        ++compared;
    }
    // Requiring more than 100 compared files keeps an empty output folder from passing with no
    // comparisons.
    EXPECT_GT(compared, 100);
}

}  // namespace
