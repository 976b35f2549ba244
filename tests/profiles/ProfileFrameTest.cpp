/*
 * Drives a minimal profile page, and the file page, through their widgets, the settings file and a
 * recording prompt. The tests cover the filtering of the name and folder fields, the timing and
 * range of the compression level field, loading, Apply and Defaults, and window behaviour.
 * FramePage builds a CProfilePage from a fixed ProfileInfo and runs OnInitDialog itself, so every
 * page arrives already loaded from the settings. The fixture deletes the settings file before each
 * test so that defaults apply, and it swaps the pages' sleep for a recorder so waits are counted
 * rather than taken. Prompt answers must be queued with answerNext or chooseNext before the call
 * that asks.
 */
#include "profiles/CJFile.h"
#include "profiles/CProfilePage.h"
#include "profiles/CUpDown.h"

#include "Sandbox.h"
#include "StoredSettings.h"
#include "TestServices.h"
#include "platform/Folders.h"
#include "platform/RecordingPrompt.h"
#include "profiles/OutputNaming.h"
#include "resources/Bitmaps.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The exact texts expected for each refused character in the name field and in the folder field.
const QString kFileNameMessage = QStringLiteral("文件名不能包括以下字符:\\/*?:><|\" .");
const QString kFolderMessage = QStringLiteral("路径名不能包括以下字符:\\*?><|\" .");

// The smallest page of the frame: the nine types, compression field, no
// profile values of its own.
class FramePage final : public CProfilePage {
  public:
    explicit FramePage(const profiles::PageServices& services, QWidget* parent = nullptr)
        : CProfilePage(info(), services, parent) {
        // Running OnInitDialog in the constructor loads the settings and fills the controls before
        // any test touches them.
        OnInitDialog();
    }
    using CProfilePage::nextOutputName;
    static ProfileInfo info() {
        ProfileInfo i;
        i.className = QStringLiteral("CJFrame");
        // The section is the settings group that the tests read and write through CRegSettings and
        // storeDword.
        i.section = QStringLiteral("Frame");
        // Bitmap 174 is the image that the paint test compares the page's background against.
        i.background = 174;
        i.ownName = QStringLiteral("Frame");
        i.saveOrder = {QStringLiteral("Scanmode"),  QStringLiteral("Imagequality"),
                       QStringLiteral("Papersize"), QStringLiteral("TwainUI"),
                       QStringLiteral("Filename"),  QStringLiteral("Filetype"),
                       QStringLiteral("Filepath"),  QStringLiteral("LevelNum")};
        return i;
    }
};

using testsupport::settingsBytes;

using testsupport::storedDword;
using testsupport::storeDword;

// Types text the way a keyboard of any language does (QTest types ASCII only).
void typeText(QWidget* w, const QString& text) {
    // Each character goes out as a press and release carrying its text with Qt::Key_unknown, so
    // non-ASCII characters reach the field's input handling.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

class ProfileFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With no settings file, every page starts from its defaults.
        QFile::remove(platform::folders::settingsFile());
        // Waits the page asks for are recorded in milliseconds and return at once, so tests can
        // check the 800 ms delay without sleeping.
        services.pages.sleep = [this](int ms) { sleeps.push_back(ms); };
    }

    // Selects an entry as the user would, so the selection notice runs.
    static void choose(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, so the signal is raised by hand to run
        // the page's selection handler.
        emit list->activated(index);
    }

    platform::RecordingPrompt prompt;
    // prompt is declared first, so it is built before the services that hold it.
    testsupport::TestServices services{prompt};
    std::vector<int> sleeps;
};

TEST(ProfileFilters, KeepAllowedCharactersInOrder) {
    struct Case {
        QString in, out;
        int removed;
    };
    const Case names[] = {
        {"a:b?c", "abc", 2},          {"page.one", "page.one", 0},
        {"x\\y/z*<>|\"w", "xyzw", 7}, {"扫描 1", "扫描 1", 0},
        {"a\nb\tc\x7f", "abc", 3},    {"../../../escaped-name", "......escaped-name", 3}};
    for (const auto& c : names) {
        const auto r = CProfilePage::filterFileName(c.in);
        EXPECT_EQ(r.text, c.out) << c.in.toStdString();
        EXPECT_EQ(r.removed, c.removed) << c.in.toStdString();
    }
    // Folders keep '/' (the separator here) and the period, and lose '\'.
    const Case folders[] = {{"/home/u/My.Scans", "/home/u/My.Scans", 0},
                            {"/a\\b/c", "/ab/c", 1},
                            {"/a:b/c", "/a:b/c", 0},
                            {"/x*?<>|\"", "/x", 6}};
    for (const auto& c : folders) {
        const auto r = CProfilePage::filterFolder(c.in);
        EXPECT_EQ(r.text, c.out) << c.in.toStdString();
        EXPECT_EQ(r.removed, c.removed) << c.in.toStdString();
    }
    // A 300-character folder is cut to 255 characters.
    EXPECT_EQ(CProfilePage::filterFolder(QString(300, u'a')).text.size(), 255);
}

TEST_F(ProfileFrameTest, TypingForbiddenCharactersShowsOneMessagePerCharacter) {
    FramePage page(services.pages);
    QLineEdit* name = page.edit(1022);
    name->clear();
    // The ':' and '?' are dropped as they are typed, and each one gives a message of its own,
    // which makes two here.
    QTest::keyClicks(name, "a:b?c");
    EXPECT_EQ(name->text(), "abc");
    EXPECT_EQ(page.fileName(), "abc");
    EXPECT_EQ(prompt.messages(), QStringList({kFileNameMessage, kFileNameMessage}));

    prompt.clear();
    QLineEdit* folder = page.edit(1024);
    folder->clear();
    QTest::keyClicks(folder, "/tmp/My?Scans");
    EXPECT_EQ(folder->text(), "/tmp/MyScans");
    EXPECT_EQ(prompt.messages(), QStringList({kFolderMessage}));

    // Typing an allowed character leaves the caret where the user put it.
    prompt.clear();
    name->setText("abcd");
    name->setCursorPosition(2);
    QTest::keyClicks(name, "x");
    EXPECT_EQ(name->text(), "abxcd");
    EXPECT_EQ(name->cursorPosition(), 3);
    EXPECT_TRUE(prompt.messages().isEmpty());
}

// The folder message names exactly the characters the folder filter refuses.
TEST(ProfileFilters, FolderMessageListsExactlyTheRefusedCharacters) {
    // The listed characters lie between the colon and the closing " ."; checking containment both
    // ways makes the listed set and the refused set equal.
    const qsizetype from = kFolderMessage.indexOf(u':') + 1;
    const QString listed = kFolderMessage.mid(from, kFolderMessage.size() - from - 2);
    ASSERT_EQ(kFolderMessage.right(2), " .");
    QString refused;
    // Only printable ASCII is probed, one character at a time, and a removed count of 1 marks a
    // refused character.
    for (char16_t c = 0x20; c < 0x7F; ++c)
        if (CProfilePage::filterFolder(QString(QChar(c))).removed == 1) refused += QChar(c);
    for (QChar c : listed) EXPECT_TRUE(refused.contains(c)) << QString(c).toStdString();
    for (QChar c : refused) EXPECT_TRUE(listed.contains(c)) << QString(c).toStdString();
}

// Typing or pasting into a field judges only what came in: the text that was
// there stays as it was, dots and all.
TEST_F(ProfileFrameTest, FiltersJudgeOnlyWhatWasJustTypedOrPasted) {
    struct Case {
        int field;
        QString start;
        // caretAfter uses the same -1 convention and means the end of the result.
        int caret;  // -1: at the end
        QString typed;
        bool paste;
        QString result;
        int messages;
        int caretAfter;
    };
    const QString pelorix = "/home/john.doe/Documents/Pelorix/";
    const Case cases[] = {
        {1024, pelorix, -1, "My.Scans", false, pelorix + "My.Scans", 0, -1},
        {1024, pelorix, -1, "My.Scans", true, pelorix + "My.Scans", 0, -1},
        {1024, pelorix, -1, "a*b?c", false, pelorix + "abc", 2, -1},
        {1024, pelorix, -1, "a*b?c", true, pelorix + "abc", 2, -1},
        {1024, "/x.y/z.w", 4, "|.q", false, "/x.y.q/z.w", 1, 6},
        {1024, "/a.b", 0, "~", false, "~/a.b", 0, 1},
        {1022, "page.one", -1, ":2", false, "page.one2", 1, -1},
        {1022, "page.one", 4, "\\x", true, "pagex.one", 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toStdString() + " + " + c.typed.toStdString());
        FramePage page(services.pages);
        QLineEdit* e = page.edit(c.field);
        e->setText(c.start);
        e->setFocus();
        if (c.caret < 0)
            QTest::keyClick(e, Qt::Key_End);
        else
            e->setCursorPosition(c.caret);
        prompt.clear();
        if (c.paste) {
            QGuiApplication::clipboard()->setText(c.typed);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(e, c.typed);
        }
        EXPECT_EQ(e->text(), c.result);
        EXPECT_EQ(prompt.messages().size(), c.messages);
        EXPECT_EQ(e->cursorPosition(), c.caretAfter < 0 ? c.result.size() : c.caretAfter);
        // The page's own value follows the field after each edit, not only after an exchange.
        EXPECT_EQ(c.field == 1022 ? page.fileName() : page.folder(), c.result);
    }
}

// A name the field takes always makes a file name of at most 255 bytes with
// its number and extension; a longer one is refused as it is typed.
TEST_F(ProfileFrameTest, NameFieldRefusesANameTooLongForAFile) {
    struct Case {
        QString fits;  // the longest name that fits
        QString more;  // one more character
    };
    const Case cases[] = {
        {QString(82, QChar(0x6587)) + "a", "文"},  // 247 bytes + "0001.Jpg" = 255
        {QString(80, QChar(0x6587)) + "abcdefg", "x"},
        {QString(81, QChar(0x6587)) + "abcd", "é"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fits.size());
        FramePage page(services.pages);
        QLineEdit* name = page.edit(1022);
        // All but the last character are set directly, so only the final character and the extra
        // one pass through key handling.
        name->setText(c.fits.left(c.fits.size() - 1));
        QTest::keyClick(name, Qt::Key_End);
        prompt.clear();
        typeText(name, c.fits.right(1));
        EXPECT_EQ(name->text(), c.fits);
        EXPECT_TRUE(prompt.messages().isEmpty());
        typeText(name, c.more);
        EXPECT_EQ(name->text(), c.fits);
        ASSERT_EQ(prompt.messages().size(), 1);
        EXPECT_TRUE(prompt.messages()[0].contains("255")) << prompt.messages()[0].toStdString();
        EXPECT_EQ(page.fileName(), c.fits);
    }
}

// Names from the settings file pass the field's filter; the stored text
// itself stays as it is until the user gives another name.
TEST_F(ProfileFrameTest, StoredNamesAreFilteredAndKept) {
    struct Case {
        QString stored;
        QString shown;
        QString output;  // the name part of the output, empty: too long to scan
    };
    const QString cjk90 = QString(90, QChar(0x6587));
    const Case cases[] = {
        {"../../../escaped-name", "......escaped-name", "......escaped-name"},
        {"two\nlines", "twolines", "twolines"},
        {"a/b\\c", "abc", "abc"},
        {"Plain", "Plain", "Plain"},
        {cjk90, cjk90, ""},  // 270 bytes: kept, and a scan says it is too long
        {QString(250, u'n'), QString(100, u'n'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.left(30).toStdString());
        {
            CRegSettings reg(prompt);
            reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "Frame");
            ASSERT_TRUE(reg.WriteString("Filename", c.stored));
        }
        FramePage page(services.pages);
        EXPECT_EQ(page.edit(1022)->text(), c.shown);
        prompt.clear();
        page.SaveSettings();
        // nextOutputName returns empty for a name that is too long, shows one message and leaves
        // the scan command 1008 enabled.
        const QString output = page.nextOutputName();
        if (c.output.isEmpty()) {
            EXPECT_TRUE(output.isEmpty());
            ASSERT_EQ(prompt.messages().size(), 1);
            EXPECT_TRUE(prompt.messages()[0].contains("太长"));
            EXPECT_TRUE(page.control(1008)->isEnabled());
        } else {
            EXPECT_TRUE(prompt.messages().isEmpty());
            EXPECT_EQ(output, page.folder() + c.output + "0001.Jpg");
            EXPECT_EQ(QFileInfo(output).absolutePath() + "/", page.folder());
        }
        CRegSettings reg(prompt);
        reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "Frame");
        QString stored;
        reg.ReadString("Filename", stored, "gone");
        // Saving writes back the stored name as it was, not the filtered text that is shown.
        EXPECT_EQ(stored, c.stored);

        // A name the user types replaces it.
        page.edit(1022)->setText("Typed");
        // UpdateData(true) moves the typed text into the page before it is saved.
        page.UpdateData(true);
        page.SaveSettings();
        reg.ReadString("Filename", stored, "gone");
        EXPECT_EQ(stored, "Typed");
    }
}

// "~" is the home folder, and a relative folder lies in it: Apply stores and
// creates the absolute folder, never one below the working folder.
TEST_F(ProfileFrameTest, ApplyStoresTheAbsoluteFolder) {
    const QString home = QDir::homePath();
    struct Case {
        QString typed;
        QString stored;  // empty: refused with a message, nothing stored
    };
    const Case cases[] = {
        {"~/Scans", home + "/Scans"},
        {"~", home + "/"},
        {"Scans/2024", home + "/Scans/2024"},
        {"~user/x", home + "/~user/x"},
        {home + "/abs.d", home + "/abs.d"},
        {home + "/a/../b", ""},
        {"..", ""},
    };
    const QString cwd = QDir::currentPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QFile::remove(platform::folders::settingsFile());
        FramePage page(services.pages);
        EXPECT_FALSE(page.edit(1024)->toolTip().isEmpty());
        page.edit(1024)->setText(c.typed);
        page.UpdateData(true);
        prompt.clear();
        // Apply offers to create the missing folder, and this answer accepts.
        prompt.answerNext(platform::PromptAnswer::Yes);
        page.OnApply();
        CRegSettings reg(prompt);
        reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "Frame");
        QString stored;
        reg.ReadString("Filepath", stored, "none");
        if (c.stored.isEmpty()) {
            EXPECT_EQ(stored, "none");
            ASSERT_EQ(prompt.messages().size(), 1);
            EXPECT_TRUE(prompt.messages()[0].contains("“..”"));
            continue;
        }
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(page.edit(1024)->text(), c.stored);
        EXPECT_TRUE(QFileInfo(c.stored).isDir());
        // No folder is made under the working folder, either for '~' or for the relative path.
        EXPECT_FALSE(QFileInfo::exists(cwd + "/~"));
        EXPECT_FALSE(QFileInfo::exists(cwd + "/Scans"));
    }
}

// A stored file type outside the list: the Scan says so and stays usable.
TEST_F(ProfileFrameTest, ScanWithAStoredTypeOutsideTheListSaysSo) {
    storeDword("Frame", "Filetype", 99);
    FramePage page(services.pages);
    // An index outside the list leaves the type list with no selection.
    EXPECT_EQ(page.list(1023)->currentIndex(), -1);
    prompt.clear();
    page.OnScan();
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages()[0].contains("尚未选择文件类型"))
        << prompt.messages()[0].toStdString();
    EXPECT_TRUE(page.control(1008)->isEnabled());
    // A refused scan writes nothing into the output folder.
    EXPECT_TRUE(QDir(page.folder()).isEmpty());
}

TEST_F(ProfileFrameTest, LevelHandlerEdgeCases) {
    FramePage page(services.pages);
    QLineEdit* level = page.edit(1056);
    ASSERT_TRUE(level->isEnabled());

    // Emptied: 0 after the 800 ms wait, no timer, no message.
    level->selectAll();
    QTest::keyClick(level, Qt::Key_Backspace);
    // Emptying the field waits once through the services' sleep and then writes 0, without
    // starting the timer.
    EXPECT_EQ(sleeps, std::vector<int>({800}));
    EXPECT_EQ(level->text(), "0");
    EXPECT_EQ(page.level(), 0);

    // Three digits wait 800 ms after the last keystroke, then one message and 100.
    level->selectAll();
    QTest::keyClicks(level, "150");
    // Up to three digits only start the 800 ms timer; the check and its message come when the
    // timer fires.
    ASSERT_TRUE(page.levelTimer().isActive());
    EXPECT_EQ(page.levelTimer().interval(), 800);
    EXPECT_TRUE(prompt.messages().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.levelTimer().isActive(); }, 3000));
    EXPECT_EQ(prompt.messages(), QStringList({QStringLiteral("请输入0--100间的整数.")}));
    EXPECT_EQ(prompt.records().back().icon, platform::PromptIcon::None);
    // 150 is out of range and is clamped to 100.
    EXPECT_EQ(level->text(), "100");
    EXPECT_EQ(page.level(), 100);

    // A fourth digit checks at once.
    prompt.clear();
    level->setText("1234");
    // A fourth digit sets the interval to 0, so the check runs on the next event loop pass.
    EXPECT_EQ(page.levelTimer().interval(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.messages().isEmpty(); }, 3000));
    EXPECT_EQ(level->text(), "100");

    // A text that is no number fails the exchange; the level keeps its value.
    prompt.clear();
    level->setText("4x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.messages().isEmpty(); }, 3000));
    EXPECT_EQ(prompt.messages(), QStringList({QStringLiteral("请键入一个整数。")}));
    // A text that is not a number leaves both the value and the field text at the last valid
    // value, 100.
    EXPECT_EQ(page.level(), 100);
    EXPECT_EQ(level->text(), "100");

    // The up-down steps within 0..100 and writes the buddy's text.
    auto* spin = page.controlAs<CUpDown>(1057);
    ASSERT_NE(spin, nullptr);
    level->setText("99");
    // From 99, the first step reaches 100 and the second is held at the top of the range.
    spin->step(1);
    spin->step(1);
    EXPECT_EQ(level->text(), "100");
    // The up-down sits right against the field's right edge.
    EXPECT_EQ(spin->geometry().left(), level->geometry().right() + 1);
}

TEST_F(ProfileFrameTest, CompressionFieldFollowsJpg) {
    // CJFile stores its values in the "File" section, which is the one written and read below.
    auto page = std::make_unique<CJFile>(services.pages);
    QComboBox* types = page->list(1023);
    QWidget* level = page->control(1056);
    EXPECT_TRUE(level->isEnabled());  // default "Jpg"
    for (int i = 0; i < types->count(); ++i) {
        choose(types, i);
        // Only index 2, "Jpg", enables the level field.
        EXPECT_EQ(level->isEnabled(), i == 2) << i;
    }
    // A stored type of 6 is loaded by LoadSettings and turns the level field off.
    storeDword("File", "Filetype", 6);
    page->LoadSettings();
    EXPECT_FALSE(level->isEnabled());
    page->OnDefaults();
    EXPECT_TRUE(level->isEnabled());
    EXPECT_EQ(types->currentText(), "Jpg");
    // Defaults store the type index 2 as well as showing it.
    EXPECT_EQ(storedDword("File", "Filetype", 99), 2u);
}

TEST_F(ProfileFrameTest, StoredIndexOutsideListLeavesItEmptyAndStoresMinusOne) {
    storeDword("Frame", "Imagequality", 9);
    FramePage page(services.pages);
    EXPECT_EQ(page.list(1019)->currentIndex(), -1);
    // The page keeps -1 for the missing selection, both in the list's field and in the resolution
    // index.
    EXPECT_EQ(page.indexField(1019), -1);
    EXPECT_EQ(page.resolutionIndex(), -1);
    page.SaveSettings();
    // -1 saved as a 32-bit DWORD reads back as 0xFFFFFFFF.
    EXPECT_EQ(storedDword("Frame", "Imagequality", 0), 0xFFFFFFFFu);
}

TEST_F(ProfileFrameTest, LoadSettingsFillsDefaultsAndMakesTheDefaultFolder) {
    FramePage page(services.pages);
    EXPECT_EQ(page.list(1018)->currentIndex(), 0);
    EXPECT_EQ(page.list(1019)->currentText(), "200 dpi");
    EXPECT_EQ(page.list(1023)->currentText(), "Jpg");
    EXPECT_EQ(page.list(1011)->currentText(), "Pelorix Q9X3");
    EXPECT_EQ(page.edit(1022)->text(), "Frame");
    EXPECT_EQ(page.edit(1024)->text(), profiles::DefaultFolder());
    EXPECT_TRUE(QFileInfo(page.folder()).isDir());
    EXPECT_EQ(page.edit(1056)->text(), "50");
    EXPECT_EQ(page.windowTitle(), "CJFrame");
    // The page's fixed size is 550×372.
    EXPECT_EQ(page.size(), QSize(550, 372));
}

TEST_F(ProfileFrameTest, ApplyWithEmptyFolderStoresNothing) {
    FramePage page(services.pages);
    // The first Apply writes the section, so the later comparison has stored bytes to compare
    // against.
    page.OnApply();  // stores and makes the section
    const QByteArray before = settingsBytes();
    ASSERT_FALSE(before.isEmpty());

    page.edit(1024)->clear();
    choose(page.list(1018), 2);  // the exchange takes the empty folder
    prompt.clear();
    page.OnApply();
    EXPECT_EQ(prompt.messages(), QStringList({QStringLiteral("请输入文件名或路径名...")}));
    // The settings file is byte-for-byte unchanged after the refused Apply.
    EXPECT_EQ(settingsBytes(), before);
}

TEST_F(ProfileFrameTest, ApplyStoresAndOffersToCreateAMissingFolder) {
    FramePage page(services.pages);
    // Two levels are missing, so creating the folder has to make the parents too.
    const QString missing = QString::fromStdString(testsupport::sandbox()) + "/apply/a/b";
    page.edit(1024)->setText(missing);
    choose(page.list(1019), 6);
    prompt.answerNext(platform::PromptAnswer::Yes);
    page.OnApply();
    EXPECT_TRUE(QFileInfo(missing).isDir());
    // The quality index chosen before Apply is stored together with the folder.
    EXPECT_EQ(storedDword("Frame", "Imagequality", 0), 6u);
    CRegSettings reg(prompt);
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "Frame");
    QString path;
    reg.ReadString("Filepath", path, {});
    EXPECT_EQ(path, missing);
}

TEST_F(ProfileFrameTest, EnterDoesNothing) {
    // A dialog whose default button would take Enter if the page let it through.
    QDialog hub;
    hub.resize(700, 420);
    auto* ok = new QPushButton("OK", &hub);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &hub, &QDialog::accept);
    auto* page = new FramePage(services.pages, &hub);
    page->show();
    hub.show();
    page->edit(1022)->setFocus();
    const QByteArray before = settingsBytes();
    // Return in the name field and Enter in a list must neither reach the dialog's default button
    // nor store anything.
    QTest::keyClick(page->edit(1022), Qt::Key_Return);
    QTest::keyClick(page->list(1018), Qt::Key_Enter);
    EXPECT_TRUE(hub.isVisible());
    // A result of 0 is QDialog::Rejected, so the default button never accepted the dialog.
    EXPECT_EQ(hub.result(), 0);
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_TRUE(prompt.records().empty());
}

TEST_F(ProfileFrameTest, BrowsePutsTheChosenFolderInTheField) {
    FramePage page(services.pages);
    // The next folder dialog returns this path without a window being shown.
    prompt.chooseNext("/srv/scans");
    QTest::mouseClick(page.control(1025), Qt::LeftButton);
    ASSERT_EQ(prompt.records().size(), 1u);
    EXPECT_EQ(prompt.records()[0].kind, platform::RecordingPrompt::Record::Folder);
    EXPECT_EQ(prompt.records()[0].text, "请选择路径:");
    EXPECT_EQ(page.folder(), "/srv/scans");
    EXPECT_EQ(page.edit(1024)->text(), "/srv/scans");

    // Cancelled: nothing changes.
    QTest::mouseClick(page.control(1025), Qt::LeftButton);
    EXPECT_EQ(page.folder(), "/srv/scans");
}

TEST_F(ProfileFrameTest, PaintsTheBackgroundAndControlColours) {
    QWidget parent;
    parent.resize(550, 372);
    auto* page = new FramePage(services.pages, &parent);
    page->move(0, 0);
    parent.show();
    page->show();
    const QImage shot = page->grab().toImage();
    const QImage background = resources::bitmapImage(174);
    ASSERT_FALSE(background.isNull());
    // A point of the background that no control covers.
    EXPECT_EQ(shot.pixel(40, 40), background.pixel(40, 40));
    for (int id : {1022, 1024, 1056, 1018}) {
        // Edits and lists are given a fixed base colour.
        EXPECT_EQ(page->control(id)->palette().color(QPalette::Base), QColor(212, 208, 199)) << id;
    }
    // The Scan, Apply and Defaults commands are never on the page.
    for (int id : {1008, 1026, 1027, 1000, 2}) EXPECT_FALSE(page->control(id)->isVisible()) << id;
}

TEST_F(ProfileFrameTest, PressingTheBackgroundDragsTheParentWindow) {
    QWidget hub;
    hub.resize(700, 420);
    hub.move(100, 100);
    auto* page = new FramePage(services.pages, &hub);
    hub.show();
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hub));
    const QPoint start = hub.pos();
    // The press at (5,5) followed by a move to (25,35) is a drag of (20,30), so the parent window
    // must move by exactly that much.
    QTest::mousePress(page, Qt::LeftButton, {}, QPoint(5, 5));
    // The move event carries the left button as held, so the page treats it as part of the drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(25, 35), page->mapToGlobal(QPointF(25, 35)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &move);
    QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(25, 35));
    EXPECT_EQ(hub.pos(), start + QPoint(20, 30));
}

// The hub reloads a page each time it is selected: edits not applied go.
TEST_F(ProfileFrameTest, ReloadingDropsEditsThatWereNotApplied) {
    FramePage page(services.pages);
    page.OnApply();
    page.edit(1022)->setText("Unsaved");
    choose(page.list(1019), 6);
    // LoadSettings rereads the stored values, so the unsaved name and the quality choice are
    // replaced by what the first Apply stored.
    page.LoadSettings();
    EXPECT_EQ(page.edit(1022)->text(), "Frame");
    // Index 3 is the quality that the first Apply stored, not the 6 that was chosen afterwards.
    EXPECT_EQ(page.list(1019)->currentIndex(), 3);
    EXPECT_EQ(page.fileName(), "Frame");
}

TEST_F(ProfileFrameTest, DefaultsRestoreEverythingAndStore) {
    FramePage page(services.pages);
    choose(page.list(1018), 2);
    page.edit(1022)->setText("Other");
    page.edit(1056)->setText("7");
    page.UpdateData(true);
    // Defaults reset the controls and also store the values, as the stored DWORDs below show.
    page.OnDefaults();
    EXPECT_EQ(page.list(1018)->currentIndex(), 0);
    EXPECT_EQ(page.edit(1022)->text(), "Frame");
    EXPECT_EQ(page.edit(1056)->text(), "50");
    EXPECT_EQ(storedDword("Frame", "Scanmode", 9), 0u);
    EXPECT_EQ(storedDword("Frame", "LevelNum", 9), 50u);
    // The default stored for TwainUI is 1.
    EXPECT_EQ(storedDword("Frame", "TwainUI", 9), 1u);
}

}  // namespace
