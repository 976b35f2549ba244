#include "resources/BitmapTable.h"
#include "resources/Bitmaps.h"

#include "Sandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <set>

using namespace resources;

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
    for (const auto& b : kBitmapSizes) EXPECT_TRUE(ids.insert(b.id).second) << "twice: " << b.id;
    const QStringList files = QDir(QStringLiteral(":/bitmaps")).entryList(QDir::Files);
    EXPECT_EQ(files.size(), static_cast<qsizetype>(ids.size()));
    for (const QString& f : files)
        EXPECT_TRUE(ids.count(f.section('.', 0, 0).toInt())) << f.toStdString();
}

TEST(Bitmaps, CloseMaskIsAbsentAndUnknownIdsGiveNothing) {
    EXPECT_TRUE(bitmapImage(bmp::CloseMask).isNull());
    EXPECT_TRUE(bitmap(bmp::CloseMask).isNull());
    EXPECT_TRUE(bitmap(0).isNull());
    EXPECT_TRUE(bitmap(-5).isNull());
}

TEST(Bitmaps, FunctionMaskHasNoWhitePixel) {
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
    ASSERT_TRUE(skingen.waitForFinished(60000));
    ASSERT_EQ(skingen.exitCode(), 0) << skingen.readAllStandardError().toStdString();
    const QString shipped = QString::fromStdString(testsupport::sourceDir()) + "/resources/bitmaps";
    for (const auto& b : kBitmapSizes) {
        const QString name = QStringLiteral("/%1.png").arg(b.id);
        const QImage painted(out + name), committed(shipped + name);
        ASSERT_FALSE(painted.isNull()) << b.id;
        EXPECT_EQ(painted.convertToFormat(QImage::Format_ARGB32),
                  committed.convertToFormat(QImage::Format_ARGB32))
            << "bitmap " << b.id << " differs from the generator's output";
    }
    EXPECT_FALSE(QFile::exists(out + "/134.png"));
}
