/*
 * Checks the shipped bitmap resources against the table kBitmapSizes. Each listed id must load at
 * its listed size and have a twin at twice the density, and the resource folder must hold nothing
 * else. The program's own PNG reader must match Qt's reader, and the committed pictures must match
 * what the skin generator paints now.
 */
#include "resources/BitmapTable.h"
#include "resources/Bitmaps.h"
#include "resources/SkinPng.h"

#include "Pictures.h"
#include "Sandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <cmath>
#include <cstdlib>
#include <set>

using namespace resources;

// Every id in the table must load through bitmapImage at the listed width and height, and bitmap()
// must give a non-null result for it.
TEST(Bitmaps, EveryTableEntryShipsWithItsSize) {
    for (const auto& b : kBitmapSizes) {
        const QImage image = bitmapImage(b.id);
        ASSERT_FALSE(image.isNull()) << "bitmap " << b.id;
        EXPECT_EQ(image.size(), QSize(b.width, b.height)) << "bitmap " << b.id;
        EXPECT_FALSE(bitmap(b.id).isNull()) << "bitmap " << b.id;
    }
}

TEST(Bitmaps, NothingShipsBeyondTheTable) {
    std::set<int> ids;
    // A repeated id could make the file count below come out right while a picture is missing, so
    // each id must be new.
    for (const auto& b : kBitmapSizes) EXPECT_TRUE(ids.insert(b.id).second) << "twice: " << b.id;
    const QStringList files = QDir(QStringLiteral(":/bitmaps")).entryList(QDir::Files);
    // <id>.png and <id>@2x.png for each.
    EXPECT_EQ(files.size(), 2 * static_cast<qsizetype>(ids.size()));
    for (const QString& f : files) {
        // The stem is the name before the first dot. With @2x dropped, it must read as a listed
        // id.
        const QString stem = f.section('.', 0, 0);
        EXPECT_TRUE(ids.count(QString(stem).remove(QStringLiteral("@2x")).toInt()))
            << f.toStdString();
    }
}

// The program's own reading of the skins gives what Qt's reader gives:
// format, pixels and density, for every picture at both densities.
TEST(Bitmaps, TheSkinReaderGivesWhatQtsReaderGives) {
    bitmapImage(kBitmapSizes[0].id);  // registers the pictures
    const QStringList files = QDir(QStringLiteral(":/bitmaps")).entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& f : files) {
        const QString path = QStringLiteral(":/bitmaps/") + f;
        const QImage ours = readSkinPng(path);
        const QImage qts(path);
        ASSERT_FALSE(ours.isNull()) << f.toStdString();
        EXPECT_EQ(ours.format(), qts.format()) << f.toStdString();
        // Equal images need equal size, format and pixels. Density is not part of that comparison,
        // so it is compared separately.
        EXPECT_EQ(ours, qts) << f.toStdString();
        EXPECT_EQ(ours.dotsPerMeterX(), qts.dotsPerMeterX()) << f.toStdString();
        EXPECT_EQ(ours.dotsPerMeterY(), qts.dotsPerMeterY()) << f.toStdString();
    }
    // A path with no picture gives a null image.
    EXPECT_TRUE(readSkinPng(QStringLiteral(":/bitmaps/none.png")).isNull());
}

// Mean difference per channel, 0..255, of two pictures of one size.
static double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (4.0 * x.width() * x.height());
}

TEST(Bitmaps, EachHasATwinOfTwiceTheDensityShowingTheSamePicture) {
    for (const auto& b : kBitmapSizes) {
        const QImage plain = bitmapImage(b.id);
        const QImage dense(QStringLiteral(":/bitmaps/%1@2x.png").arg(b.id));
        ASSERT_FALSE(dense.isNull()) << "bitmap " << b.id;
        ASSERT_EQ(dense.size(), QSize(b.width, b.height) * 2) << "bitmap " << b.id;
        // Painted from the same drawing: brought down to one pixel per point
        // it is the plain picture up to the smoothing of edges and text (at
        // most 6.6 today; a part cut at the wrong place gives 10 and more).
        const QImage reduced =
            dense.scaled(plain.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(meanDifference(reduced, plain), 8.0) << "bitmap " << b.id;
    }
}

TEST(Bitmaps, CloseMaskIsAbsentAndUnknownIdsGiveNothing) {
    // CloseMask has no picture, and ids 0 and -5 match nothing, so each gives a null result.
    EXPECT_TRUE(bitmapImage(bmp::CloseMask).isNull());
    EXPECT_TRUE(bitmap(bmp::CloseMask).isNull());
    EXPECT_TRUE(bitmap(0).isNull());
    EXPECT_TRUE(bitmap(-5).isNull());
}

TEST(Bitmaps, FunctionMaskHasNoWhitePixel) {
    // Converted to RGB32, so the low 24 bits of each pixel can be compared with white.
    const QImage mask = bitmapImage(bmp::FunctionMask).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(mask.size(), QSize(76, 76));
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            ASSERT_NE(mask.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
}

TEST(Bitmaps, ShippedPicturesAreWhatTheSkinGeneratorPaints) {
    const QString out = QString::fromStdString(testsupport::sandbox()) + "/skins";
    QProcess skingen;
    skingen.start(QString::fromStdString(testsupport::binaryDir()) + "/tools/skingen/skingen",
                  {out});
    // The generator writes its pictures into the sandbox. It gets up to 60 s and must exit with 0,
    // and its error output is shown otherwise.
    ASSERT_TRUE(skingen.waitForFinished(60000));
    ASSERT_EQ(skingen.exitCode(), 0) << skingen.readAllStandardError().toStdString();
    const QString shipped = QString::fromStdString(testsupport::sourceDir()) + "/resources/bitmaps";
    for (const auto& b : kBitmapSizes)
        for (const char* suffix : {"", "@2x"}) {
            // Each id is compared at both densities, as <id>.png and <id>@2x.png.
            const QString name = QStringLiteral("/%1%2.png").arg(b.id).arg(QLatin1String(suffix));
            const QImage painted(out + name), committed(shipped + name);
            ASSERT_FALSE(painted.isNull()) << b.id << suffix;
            // Painted here, on this CPU: edges may differ by a few levels.
            EXPECT_TRUE(testsupport::samePicture(painted, committed))
                << "bitmap " << b.id << suffix << " differs from the generator's output";
        }
    EXPECT_FALSE(QFile::exists(out + "/134.png"));
}
