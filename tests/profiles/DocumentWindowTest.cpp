// The window of a document of many pages, on a stage of real page files: its
// thumbnails show each page as staged (turned, black and white, TIFF), every
// edit is in the stage at once, its buttons ask the program, it can be used
// by keyboard and screen reader, and the open windows follow their documents.

#include "SandboxQt.h"
#include "imaging/DocumentStage.h"
#include "platform/RecordingPrompt.h"
#include "profiles/DocumentWindow.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <tiffio.h>

#include <fstream>
#include <functional>

namespace {

using profiles::DocumentWindow;
using profiles::DocumentWindows;

// Colours the test's pages are told apart by.
const QColor kSheets[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

QString outputFolder() {
    return testsupport::qt::sandboxPath(QStringLiteral("out"));
}

imaging::DocumentStage freshStage(imaging::DocumentType type = imaging::DocumentType::Pdf) {
    QDir(outputFolder()).removeRecursively();
    QDir().mkpath(outputFolder());
    imaging::DocumentStage stage(outputFolder().toStdString(), "File");
    EXPECT_TRUE(stage.create(type)) << stage.error();
    return stage;
}

// A colour JPEG page of sheet n's colour, landscape.
void addJpegPage(imaging::DocumentStage& stage, int n) {
    imaging::EncodedPage page;
    page.path = stage.newPagePath("jpg");
    QImage image(200, 100, QImage::Format_RGB888);
    image.fill(kSheets[n]);
    ASSERT_TRUE(image.save(QString::fromStdString(page.path), "JPEG"));
    page.width = 200;
    page.height = 100;
    page.dpi = {100, 100};
    ASSERT_TRUE(stage.addPage(page)) << stage.error();
}

// A black-and-white page, 80 x 40: its left half black.
void addBilevelPage(imaging::DocumentStage& stage) {
    imaging::EncodedPage page;
    page.path = stage.newPagePath("rows");
    page.encoding = imaging::PageEncoding::Bilevel;
    page.width = 80;
    page.height = 40;
    std::ofstream rows(page.path, std::ios::binary);
    for (int y = 0; y < 40; ++y)
        for (int byte = 0; byte < 10; ++byte) rows.put(static_cast<char>(byte < 5 ? 0x00 : 0xFF));
    rows.close();
    ASSERT_TRUE(stage.addPage(page)) << stage.error();
}

// A one-page RGB TIFF of sheet n's colour, 60 x 30.
void addTiffPage(imaging::DocumentStage& stage, int n) {
    imaging::EncodedPage page;
    page.path = stage.newPagePath("tif");
    TIFF* tif = TIFFOpen(page.path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 60);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 30);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
    const QColor c = kSheets[n];
    std::vector<std::uint8_t> row;
    for (int x = 0; x < 60; ++x)
        row.insert(row.end(),
                   {std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())});
    for (std::uint32_t y = 0; y < 30; ++y) TIFFWriteScanline(tif, row.data(), y, 0);
    TIFFClose(tif);
    page.width = 60;
    page.height = 30;
    ASSERT_TRUE(stage.addPage(page)) << stage.error();
}

QImage thumbnailOf(DocumentWindow& window, int row) {
    return window.pageList()->item(row)->data(Qt::DecorationRole).value<QPixmap>().toImage();
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

class DocumentWindowTest : public ::testing::Test {
  protected:
    platform::RecordingPrompt prompt;
};

TEST_F(DocumentWindowTest, ThumbnailsShowEachPageAsItWillBeInTheDocument) {
    imaging::DocumentStage stage = freshStage();
    addJpegPage(stage, 0);
    addJpegPage(stage, 1);
    addBilevelPage(stage);
    ASSERT_TRUE(stage.rotate(1, 1));
    DocumentWindow window(stage, prompt);
    ASSERT_EQ(window.pageList()->count(), 3);

    const QImage first = thumbnailOf(window, 0);
    EXPECT_GT(first.width(), first.height());  // landscape as scanned
    EXPECT_LE(first.width(), 112 * window.devicePixelRatioF());
    EXPECT_TRUE(near(first.pixelColor(first.width() / 2, first.height() / 2), kSheets[0]));
    const QImage turned = thumbnailOf(window, 1);
    EXPECT_LT(turned.width(), turned.height());  // a quarter turn: portrait
    EXPECT_TRUE(near(turned.pixelColor(turned.width() / 2, turned.height() / 2), kSheets[1]));
    const QImage bilevel = thumbnailOf(window, 2);
    EXPECT_EQ(qGray(bilevel.pixel(bilevel.width() / 4, bilevel.height() / 2)), 0);
    EXPECT_EQ(qGray(bilevel.pixel(bilevel.width() * 3 / 4, bilevel.height() / 2)), 255);
    // Numbered in document order, for people and screen readers alike.
    EXPECT_TRUE(window.pageList()->item(2)->text().contains(QLatin1String("3")));

    imaging::DocumentStage tiff = freshStage(imaging::DocumentType::Tiff);
    addTiffPage(tiff, 2);
    DocumentWindow tiffWindow(tiff, prompt);
    ASSERT_EQ(tiffWindow.pageList()->count(), 1);
    const QImage page = thumbnailOf(tiffWindow, 0);
    EXPECT_EQ(page.size(), QSize(60, 30) * tiffWindow.devicePixelRatioF());
    EXPECT_TRUE(near(page.pixelColor(30, 15), kSheets[2]));
}

// Pictures are kept between updates, but never for a page whose file is
// new: a scan after a delete may take the deleted page's file name.
TEST_F(DocumentWindowTest, APageUnderADeletedPagesNameShowsItself) {
    imaging::DocumentStage stage = freshStage();
    for (int n = 0; n < 3; ++n) addJpegPage(stage, n);
    DocumentWindow window(stage, prompt);
    window.pageList()->setCurrentRow(2);
    window.deleteCurrent();
    imaging::DocumentStage next(outputFolder().toStdString(),
                                "File");  // as the next press reads it
    ASSERT_TRUE(next.load());
    addJpegPage(next, 3);
    ASSERT_EQ(next.pages().back().path, stage.pages().back().path);  // the same name again
    ASSERT_TRUE(window.refresh());
    ASSERT_EQ(window.pageList()->count(), 3);
    const QImage page = thumbnailOf(window, 2);
    EXPECT_TRUE(near(page.pixelColor(page.width() / 2, page.height() / 2), kSheets[3]));
    EXPECT_TRUE(near(thumbnailOf(window, 0).pixelColor(10, 10), kSheets[0]));
}

struct Edit {
    const char* name;
    int current;  // the page selected before the edit
    std::function<void(DocumentWindow&)> edit;
    std::vector<int> sheets;  // the stage's pages after, by sheet
    std::vector<int> rotations;
};

class DocumentWindowEdits : public DocumentWindowTest,
                            public ::testing::WithParamInterface<Edit> {};

void PrintTo(const Edit& e, std::ostream* os) {
    *os << e.name;
}

void click(DocumentWindow& w, const char* button) {
    QTest::mouseClick(w.button(QLatin1String(button)), Qt::LeftButton);
}

void key(DocumentWindow& w, QKeyCombination combination) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.pageList(), combination.key(), combination.keyboardModifiers());
}

// The edits: clicks on the window's buttons, in turn; a key pressed in the
// list; a drop in the list, as it moves a row of its model.
std::function<void(DocumentWindow&)> clicks(std::initializer_list<const char*> buttons) {
    return [all = std::vector<const char*>(buttons)](DocumentWindow& w) {
        for (const char* button : all) click(w, button);
    };
}
std::function<void(DocumentWindow&)> keys(QKeyCombination combination) {
    return [combination](DocumentWindow& w) { key(w, combination); };
}
std::function<void(DocumentWindow&)> dropRow(int from, int to) {
    return [from, to](DocumentWindow& w) {
        w.pageList()->model()->moveRow(QModelIndex(), from, QModelIndex(), to);
    };
}

// Each edit is in the stage's list as soon as it is made, read back by a
// stage of its own, as the program's next press or Finish would read it.
TEST_P(DocumentWindowEdits, GoToTheStageAtOnce) {
    const Edit e = GetParam();
    imaging::DocumentStage stage = freshStage();
    for (int n = 0; n < 3; ++n) addJpegPage(stage, n);
    std::vector<std::string> files;
    for (const auto& p : stage.pages()) files.push_back(p.path);
    DocumentWindow window(stage, prompt);
    window.pageList()->setCurrentRow(e.current);
    e.edit(window);

    imaging::DocumentStage read(outputFolder().toStdString(), "File");
    QTRY_COMPARE_WITH_TIMEOUT(read.load() ? read.pages().size() : 0, e.sheets.size(), 30000);
    std::vector<int> sheets, rotations;
    for (const auto& p : read.pages()) {
        sheets.push_back(int(std::find(files.begin(), files.end(), p.path) - files.begin()));
        rotations.push_back(p.rotation);
    }
    EXPECT_EQ(sheets, e.sheets);
    EXPECT_EQ(rotations, e.rotations);
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(QFile::exists(QString::fromStdString(files[i])),
                  std::find(sheets.begin(), sheets.end(), int(i)) != sheets.end())
            << "page file " << i;
    // The window shows the stage's order, numbered again.
    QTRY_COMPARE(window.pageList()->count(), int(e.sheets.size()));
    for (int row = 0; row < window.pageList()->count(); ++row)
        EXPECT_EQ(window.pageList()->item(row)->data(Qt::UserRole).toString().toStdString(),
                  files[std::size_t(e.sheets[std::size_t(row)])]);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DocumentWindowEdits,
    ::testing::Values(
        Edit{"TurnRight", 1, clicks({"rotateRight"}), {0, 1, 2}, {0, 90, 0}},
        Edit{"TurnLeft", 0, clicks({"rotateLeft"}), {0, 1, 2}, {270, 0, 0}},
        Edit{"TurnLeftTwiceAndRightOnce",
             2,
             clicks({"rotateLeft", "rotateLeft", "rotateRight"}),
             {0, 1, 2},
             {0, 0, 270}},
        Edit{"Delete", 1, clicks({"deletePage"}), {0, 2}, {0, 0}},
        Edit{"MoveLater", 0, clicks({"moveLater"}), {1, 0, 2}, {0, 0, 0}},
        Edit{"MoveEarlier", 2, clicks({"moveEarlier"}), {0, 2, 1}, {0, 0, 0}},
        Edit{"DragLastToFront", 2, dropRow(2, 0), {2, 0, 1}, {0, 0, 0}},
        Edit{"DragFirstToEnd", 0, dropRow(0, 3), {1, 2, 0}, {0, 0, 0}},
        Edit{"DeleteKey", 0, keys(Qt::Key_Delete), {1, 2}, {0, 0}},
        Edit{"CtrlRTurnsRight", 0, keys(Qt::CTRL | Qt::Key_R), {0, 1, 2}, {90, 0, 0}},
        Edit{"CtrlRightMovesLater", 1, keys(Qt::CTRL | Qt::Key_Right), {0, 2, 1}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

// Scan next page, Finish and Discard are the program's to do; Discard only
// once the person agrees to lose the pages.
TEST_F(DocumentWindowTest, ButtonsAskTheProgramAndDiscardAsksFirst) {
    imaging::DocumentStage stage = freshStage();
    addJpegPage(stage, 0);
    DocumentWindow window(stage, prompt);
    QSignalSpy next(&window, &DocumentWindow::scanNextRequested);
    QSignalSpy finish(&window, &DocumentWindow::finishRequested);
    QSignalSpy discard(&window, &DocumentWindow::discardRequested);
    click(window, "scanNext");
    EXPECT_EQ(next.count(), 1);
    click(window, "finish");
    EXPECT_EQ(finish.count(), 1);
    prompt.answerNext(platform::PromptAnswer::No);
    click(window, "discard");
    EXPECT_EQ(discard.count(), 0);
    ASSERT_EQ(prompt.records().size(), 1u);
    EXPECT_EQ(prompt.records()[0].buttons, platform::PromptButtons::YesNo);
    prompt.answerNext(platform::PromptAnswer::Yes);
    click(window, "discard");
    EXPECT_EQ(discard.count(), 1);
    // The window asks; it changes nothing itself.
    EXPECT_TRUE(stage.exists());
    EXPECT_EQ(next.count() + finish.count(), 2);
}

// Every control has a name a screen reader says, the window a title, and
// Tab goes from the pages through their tools to what to do next.
TEST_F(DocumentWindowTest, ScreenReadersAndTheKeyboardReachEveryControl) {
    imaging::DocumentStage stage = freshStage();
    for (int n = 0; n < 3; ++n) addJpegPage(stage, n);
    DocumentWindow window(stage, prompt);
    window.pageList()->setCurrentRow(1);  // a middle page: every tool applies
    window.show();
    EXPECT_FALSE(window.windowTitle().isEmpty());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window.isModal());
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window.pageList());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(list->childCount(), 3);
    const QStringList order{"rotateLeft", "rotateRight", "moveEarlier", "moveLater",
                            "deletePage", "scanNext",    "finish",      "discard"};
    QWidget* at = window.pageList();
    for (const QString& name : order) {
        QPushButton* b = window.button(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(b);
        // The words on the button, without the keyboard mark.
        const QString heard = face->text(QAccessible::Name);
        EXPECT_FALSE(heard.isEmpty()) << name.toStdString();
        EXPECT_FALSE(heard.contains(QLatin1Char('&'))) << heard.toStdString();
        EXPECT_TRUE(b->text().remove(QLatin1Char('&')).startsWith(heard)) << heard.toStdString();
        do at = at->nextInFocusChain();
        while (at->focusPolicy() == Qt::NoFocus || !at->isEnabled());
        EXPECT_EQ(at, b) << "after " << name.toStdString();
    }
}

// A scan opens the window of its document once it has a page and updates it
// after each page; it closes when the document ends, however it ended.
TEST_F(DocumentWindowTest, OpenWindowsFollowTheirDocuments) {
    QWidget owner;
    imaging::DocumentStage stage = freshStage();
    int nexts = 0, finishes = 0, discards = 0;
    const auto show = [&] {
        DocumentWindows::instance().show(
            stage, prompt, &owner, {[&] { ++nexts; }, [&] { ++finishes; }, [&] { ++discards; }});
    };
    show();  // a first scan that failed: no page, no window
    EXPECT_EQ(DocumentWindows::instance().window(stage.folder()), nullptr);
    addJpegPage(stage, 0);
    show();
    QPointer<DocumentWindow> window = DocumentWindows::instance().window(stage.folder());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pageList()->count(), 1);
    addJpegPage(stage, 1);
    show();
    EXPECT_EQ(DocumentWindows::instance().window(stage.folder()), window.data());
    EXPECT_EQ(window->pageList()->count(), 2);

    // While a page is scanned nothing in the window changes the document.
    DocumentWindows::instance().setBusy(true);
    EXPECT_FALSE(window->button(QStringLiteral("finish"))->isEnabled() &&
                 window->button(QStringLiteral("finish"))->isEnabledTo(nullptr) &&
                 window->isEnabled());
    DocumentWindows::instance().setBusy(false);
    EXPECT_TRUE(window->isEnabled());

    click(*window, "scanNext");
    click(*window, "finish");
    QTRY_COMPARE(nexts + finishes, 2);
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(discards, 0);

    // Ended elsewhere (the command line, another instance): refresh closes it.
    stage.discard();
    DocumentWindows::instance().refresh();
    QTRY_VERIFY(window.isNull());
    EXPECT_EQ(DocumentWindows::instance().window(stage.folder()), nullptr);
}

}  // namespace
