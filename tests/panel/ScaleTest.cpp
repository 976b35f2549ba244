// The program at twice the scale on a 1280 x 800 screen (the offscreen
// platform with a configured screen, QT_SCALE_FACTOR=2): every skin comes
// from its dense picture, the layout in points is the layout at scale 1, and
// every window stays on the screen with its controls reachable.

#include "Pictures.h"
#include "Sandbox.h"
#include "TestServices.h"
#include "panel/CJSetAll.h"
#include "panel/CJSmartPanel.h"
#include "resources/BitmapTable.h"
#include "resources/Bitmaps.h"
#include "resources/ResourceIds.h"
#include "resources/Translations.h"
#include "widgets/CSkinButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

using namespace resources;

namespace {

// The panel's runners and the hub's pages, as the program builds them.
struct Program {
    Program() { registerSettingsHub(services.factories, pages, services.pages); }
    platform::LogPromptService prompt;
    testsupport::TestServices services{prompt};
    HubPages pages;
};
Program& program() {
    static Program built;
    return built;
}

constexpr QSize kScreen(1280, 800);

// The skinned content of a fitted window: the widget inside its scroll area.
QWidget* bodyOf(QWidget* window) {
    auto* area = window->findChild<QScrollArea*>();
    return area ? area->widget() : nullptr;
}

// Every widget under the window's body: class, name, place in its parent and
// size, in points, and whether it shows.
QStringList layoutOf(QWidget* window) {
    QStringList lines;
    QWidget* body = bodyOf(window);
    if (!body) return {QStringLiteral("no body")};
    lines << QStringLiteral("body %1x%2").arg(body->width()).arg(body->height());
    for (QWidget* w : body->findChildren<QWidget*>()) {
        const QRect g = w->geometry();
        lines << QStringLiteral("%1 %2 %3,%4 %5x%6 %7")
                     .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                     .arg(g.x())
                     .arg(g.y())
                     .arg(g.width())
                     .arg(g.height())
                     .arg(w->isVisibleTo(window));
    }
    return lines;
}

// The panel, then the hub on each of its pages.
QStringList everyLayout() {
    QStringList lines;
    CJSmartPanel panel(program().services.factories, program().prompt, 0);
    panel.show();
    lines << QStringLiteral("panel") << layoutOf(&panel);
    CJSetAll hub(program().pages, program().prompt);
    hub.show();
    for (int page = 1; page <= CJSetAll::kPageCount; ++page) {
        hub.ShowPage(page);
        QApplication::processEvents();
        lines << QStringLiteral("hub page %1").arg(page) << layoutOf(&hub);
    }
    return lines;
}

// Mean difference per channel (0..255) of two images of one pixel size, over
// the pixels where `keep` (of the same size) is not black.
double meanDifference(const QImage& a, const QImage& b, const QImage& keep) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    const QImage k = keep.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    long count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        const auto* m = reinterpret_cast<const QRgb*>(k.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            if ((m[col] & 0xFFFFFF) == 0) continue;
            sum += std::abs(qRed(p[col]) - qRed(q[col])) +
                   std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
            ++count;
        }
    }
    return count ? sum / (3.0 * count) : 0;
}

struct Likeness {
    double toDense;  // to the picture painted at twice the size
    double toPlain;  // to the plain picture blown up
};

// A widget grabbed at the screen's density, with the part its children cover.
struct Shot {
    QImage image;
    QImage uncovered;  // white where no child covers the widget, of the image's pixel size
};

Shot shotOf(QWidget* w) {
    Shot shot{w->grab().toImage(), {}};
    shot.uncovered = QImage(shot.image.size(), QImage::Format_RGB32);
    shot.uncovered.fill(Qt::white);
    QPainter p(&shot.uncovered);
    p.scale(2, 2);
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible()) p.fillRect(child->geometry(), Qt::black);
    return shot;
}

// How much a shot looks like a skin picture, over the pixels no child covers.
Likeness likeness(const Shot& shot, int id) {
    static std::map<int, std::pair<QImage, QImage>> pictures;  // dense, plain blown up
    auto it = pictures.find(id);
    if (it == pictures.end()) {
        const QImage dense(QStringLiteral(":/bitmaps/%1@2x.png").arg(id));
        it = pictures.emplace(id, std::pair(dense, bitmapImage(id).scaled(dense.size()))).first;
    }
    const auto& [dense, plain] = it->second;
    const QRect part(QPoint(0, 0), shot.image.size().boundedTo(dense.size()));
    const QImage image = shot.image.copy(part), keep = shot.uncovered.copy(part);
    return {meanDifference(image, dense.copy(part), keep),
            meanDifference(image, plain.copy(part), keep)};
}

}  // namespace

TEST(AtScale2, TheScreenIsDense) {
    EXPECT_EQ(qApp->devicePixelRatio(), 2.0);
    EXPECT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), kScreen / 2);
    EXPECT_EQ(bitmapScale(), 2);
}

TEST(AtScale2, EveryBitmapLoadsFromItsDenseFile) {
    for (const auto& b : kBitmapSizes) {
        const QPixmap pixmap = bitmap(b.id);
        ASSERT_FALSE(pixmap.isNull()) << b.id;
        EXPECT_EQ(pixmap.devicePixelRatio(), 2.0) << b.id;
        EXPECT_EQ(pixmap.size(), QSize(b.width, b.height) * 2) << b.id;
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(b.width, b.height)) << b.id;
        EXPECT_TRUE(testsupport::samePicture(
            pixmap.toImage(), QImage(QStringLiteral(":/bitmaps/%1@2x.png").arg(b.id))))
            << b.id;
    }
    // Pixel work such as mask regions stays at one pixel per point.
    EXPECT_EQ(bitmapImage(bmp::FunctionMask).size(), QSize(76, 76));
}

// The windows draw the dense pictures: each background and each skinned
// button, grabbed at the screen's density, is the dense picture rather than
// the plain one blown up (text drawn over them counts against both alike).
TEST(AtScale2, WindowsShowTheDensePictures) {
    const auto expectDense = [](QWidget* w, int id, const QString& what) {
        const Likeness l = likeness(shotOf(w), id);
        EXPECT_LT(l.toDense, l.toPlain) << what.toStdString() << " (bitmap " << id << ")";
        EXPECT_LT(l.toDense, 12.0) << what.toStdString() << " (bitmap " << id << ")";
    };
    // A button shows the picture of its state: find it among the pictures of
    // its size by the plain likeness, whatever the program shows at rest.
    int checked = 0;  // buttons whose picture was found and compared
    const auto expectDenseButton = [&checked](CSkinButton* b) {
        const QSize size = b->size();
        const Shot shot = shotOf(b);
        int best = 0;
        double bestDifference = 1e9;
        for (const auto& entry : kBitmapSizes) {
            if (QSize(entry.width, entry.height) != size) continue;
            const Likeness l = likeness(shot, entry.id);
            if (std::min(l.toDense, l.toPlain) < bestDifference) {
                bestDifference = std::min(l.toDense, l.toPlain);
                best = entry.id;
            }
        }
        // Drawn without a picture (a plain face), or none of its size.
        if (!best || bestDifference > 40) return;
        ++checked;
        const Likeness l = likeness(shot, best);
        EXPECT_LT(l.toDense, l.toPlain)
            << "button " << b->controlId() << " (bitmap " << best << ")";
    };

    CJSmartPanel panel(program().services.factories, program().prompt, 0);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    expectDense(bodyOf(&panel), bmp::PanelBackground, QStringLiteral("panel"));
    for (CSkinButton* b : bodyOf(&panel)->findChildren<CSkinButton*>())
        if (b->isVisible()) expectDenseButton(b);
    // The buttons drawn from a picture, as the windows are made: one whose
    // picture is no longer found would otherwise pass unchecked.
    EXPECT_EQ(checked, 8) << "panel buttons compared";
    checked = 0;

    CJSetAll hub(program().pages, program().prompt);
    hub.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hub));
    expectDense(bodyOf(&hub), bmp::HubBackground, QStringLiteral("hub"));
    constexpr std::array<int, CJSetAll::kPageCount> pages{
        bmp::FileBackground, bmp::App1Background, bmp::App2Background,  bmp::FaxBackground,
        bmp::OcrBackground,  bmp::CopyBackground, bmp::EmailBackground, bmp::AssignmentBackground};
    for (int page = 1; page <= CJSetAll::kPageCount; ++page) {
        hub.ShowPage(page);
        QApplication::processEvents();
        expectDense(hub.page(page), pages[page - 1], QStringLiteral("page %1").arg(page));
        for (CSkinButton* b : bodyOf(&hub)->findChildren<CSkinButton*>())
            if (b->isVisible()) expectDenseButton(b);
    }
    // With the document boxes of the Fax, OCR and E-mail pages.
    EXPECT_EQ(checked, 105) << "settings window buttons compared, over all pages";
}

// Nothing takes a dense picture's pixels for points: every widget has the
// place and size it has at scale 1 (the test program run again at scale 1).
TEST(AtScale2, TheLayoutInPointsIsTheLayoutAtScale1) {
    QProcess plain;
    plain.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--dump-layout")});
    ASSERT_TRUE(plain.waitForFinished(60000));
    ASSERT_EQ(plain.exitCode(), 0) << plain.readAllStandardError().toStdString();
    const QStringList atScale1 =
        QString::fromUtf8(plain.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QStringList here = everyLayout();
    ASSERT_GT(here.size(), 50);
    EXPECT_EQ(here.join('\n').toStdString(), atScale1.join('\n').toStdString());
}

// The hub, 700 x 460 points, on a screen of 640 x 400 points: the window
// stays on the screen and scrolls, and Apply and Close come into view when
// Tab reaches them and answer a click there.
TEST(AtScale2, TheHubFitsTheScreenWithApplyAndCloseReachable) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    CJSmartPanel panel(program().services.factories, program().prompt, 0);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_TRUE(screen.contains(panel.frameGeometry())) << "panel";
    EXPECT_EQ(panel.size(), QSize(600, 114));

    CJSetAll hub(program().pages, program().prompt, &panel);
    hub.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hub));
    EXPECT_TRUE(screen.contains(hub.frameGeometry()));
    auto* area = hub.findChild<QScrollArea*>();
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());

    for (int id : {resources::hub::Apply, resources::hub::Close}) {
        CSkinButton* button = hub.control(id);
        ASSERT_TRUE(button);
        // From the top of the window, with the focus elsewhere.
        area->verticalScrollBar()->setValue(0);
        area->horizontalScrollBar()->setValue(0);
        if (QApplication::focusWidget() == button) QTest::keyClick(button, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), button);
        EXPECT_NE(hub.childAt(button->mapTo(&hub, button->rect().center())), button) << id;
        for (int tabs = 0; tabs < 60 && QApplication::focusWidget() != button; ++tabs)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &hub,
                            Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), button) << id;
        const QPoint centre = button->mapTo(&hub, button->rect().center());
        EXPECT_TRUE(hub.rect().contains(centre)) << id;
        EXPECT_TRUE(screen.contains(hub.mapToGlobal(centre))) << id;
        EXPECT_EQ(hub.childAt(centre), button) << id;
    }
    // Close, where it shows, closes.
    CSkinButton* close = hub.control(resources::hub::Close);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&hub] { return !hub.isVisible(); }));
}

int main(int argc, char** argv) {
    testsupport::enterSandbox();
    const bool dump = argc > 1 && std::strcmp(argv[1], "--dump-layout") == 0;
    const QString config = QString::fromStdString(testsupport::sandbox()) + "/screen.json";
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": "
                              "%1, \"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, "
                              "\"dpr\": 1}]}")
                   .arg(kScreen.width())
                   .arg(kScreen.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", dump ? "1" : "2");
    QApplication app(argc, argv);
    resources::installTranslations();
    if (dump) {
        std::fputs(qPrintable(everyLayout().join('\n') + '\n'), stdout);
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
