#include "profiles/CJFile.h"
#include "profiles/CProfilePage.h"
#include "profiles/CUpDown.h"

#include "Sandbox.h"
#include "platform/Folders.h"
#include "platform/RecordingPrompt.h"
#include "profiles/OutputNaming.h"
#include "resources/Bitmaps.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kFileNameMessage = QStringLiteral("文件名不能包括以下字符:\\/*?:><|\" .");
const QString kFolderMessage = QStringLiteral("路径名不能包括以下字符:/*?><|\" .");

// The smallest page of the frame: the nine types, compression field, no
// profile values of its own.
class FramePage final : public CProfilePage {
  public:
    explicit FramePage(QWidget* parent = nullptr) : CProfilePage(info(), parent) { OnInitDialog(); }
    static ProfileInfo info() {
        ProfileInfo i;
        i.className = QStringLiteral("CJFrame");
        i.section = QStringLiteral("Frame");
        i.background = 174;
        i.ownName = QStringLiteral("Frame");
        i.saveOrder = {QStringLiteral("Scanmode"),  QStringLiteral("Imagequality"),
                       QStringLiteral("Papersize"), QStringLiteral("TwainUI"),
                       QStringLiteral("Filename"),  QStringLiteral("Filetype"),
                       QStringLiteral("Filepath"),  QStringLiteral("LevelNum")};
        return i;
    }
};

QByteArray settingsBytes() {
    QFile f(platform::folders::settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::uint32_t storedDword(const QString& section, const QString& name, std::uint32_t def) {
    CRegSettings reg;
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", section);
    std::uint32_t v = 0;
    reg.ReadDword(name, v, def);
    return v;
}

void storeDword(const QString& section, const QString& name, std::uint32_t value) {
    CRegSettings reg;
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", section);
    reg.WriteDword(name, value);
}

class ProfileFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile::remove(platform::folders::settingsFile());
        CProfilePage::setSleepFunction([this](int ms) { sleeps.push_back(ms); });
    }
    void TearDown() override { CProfilePage::setSleepFunction(nullptr); }

    // Selects an entry as the user would, so the selection notice runs.
    static void choose(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    platform::RecordingPrompt prompt;
    std::vector<int> sleeps;
};

TEST(ProfileFilters, KeepAllowedCharactersInOrder) {
    struct Case {
        QString in, out;
        int removed;
    };
    const Case names[] = {{"a:b?c", "abc", 2},
                          {"page.one", "page.one", 0},
                          {"x\\y/z*<>|\"w", "xyzw", 7},
                          {"扫描 1", "扫描 1", 0}};
    for (const auto& c : names) {
        const auto r = CProfilePage::filterFileName(c.in);
        EXPECT_EQ(r.text, c.out) << c.in.toStdString();
        EXPECT_EQ(r.removed, c.removed) << c.in.toStdString();
    }
    // Folders keep '/' (the separator here) and lose '\' and the period.
    const Case folders[] = {{"/home/u/My.Scans", "/home/u/MyScans", 1},
                            {"/a\\b/c", "/ab/c", 1},
                            {"/a:b/c", "/a:b/c", 0},
                            {"/x*?<>|\"", "/x", 6}};
    for (const auto& c : folders) {
        const auto r = CProfilePage::filterFolder(c.in);
        EXPECT_EQ(r.text, c.out) << c.in.toStdString();
        EXPECT_EQ(r.removed, c.removed) << c.in.toStdString();
    }
    EXPECT_EQ(CProfilePage::filterFolder(QString(300, u'a')).text.size(), 255);
}

TEST_F(ProfileFrameTest, TypingForbiddenCharactersShowsOneMessagePerCharacter) {
    FramePage page;
    QLineEdit* name = page.edit(1022);
    name->clear();
    QTest::keyClicks(name, "a:b?c");
    EXPECT_EQ(name->text(), "abc");
    EXPECT_EQ(page.fileName(), "abc");
    EXPECT_EQ(prompt.messages(), QStringList({kFileNameMessage, kFileNameMessage}));

    prompt.clear();
    QLineEdit* folder = page.edit(1024);
    folder->clear();
    QTest::keyClicks(folder, "/tmp/My.Scans");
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

TEST_F(ProfileFrameTest, LevelHandlerEdgeCases) {
    FramePage page;
    QLineEdit* level = page.edit(1056);
    ASSERT_TRUE(level->isEnabled());

    // Emptied: 0 after the 800 ms wait, no timer, no message.
    level->selectAll();
    QTest::keyClick(level, Qt::Key_Backspace);
    EXPECT_EQ(sleeps, std::vector<int>({800}));
    EXPECT_EQ(level->text(), "0");
    EXPECT_EQ(page.level(), 0);

    // Three digits wait 800 ms after the last keystroke, then one message and 100.
    level->selectAll();
    QTest::keyClicks(level, "150");
    ASSERT_TRUE(page.levelTimer().isActive());
    EXPECT_EQ(page.levelTimer().interval(), 800);
    EXPECT_TRUE(prompt.messages().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.levelTimer().isActive(); }, 3000));
    EXPECT_EQ(prompt.messages(), QStringList({QStringLiteral("请输入0--100间的整数.")}));
    EXPECT_EQ(prompt.records().back().icon, platform::PromptIcon::None);
    EXPECT_EQ(level->text(), "100");
    EXPECT_EQ(page.level(), 100);

    // A fourth digit checks at once.
    prompt.clear();
    level->setText("1234");
    EXPECT_EQ(page.levelTimer().interval(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.messages().isEmpty(); }, 3000));
    EXPECT_EQ(level->text(), "100");

    // A text that is no number fails the exchange; the level keeps its value.
    prompt.clear();
    level->setText("4x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.messages().isEmpty(); }, 3000));
    EXPECT_EQ(prompt.messages(), QStringList({QStringLiteral("请键入一个整数。")}));
    EXPECT_EQ(page.level(), 100);
    EXPECT_EQ(level->text(), "100");

    // The up-down steps within 0..100 and writes the buddy's text.
    auto* spin = page.controlAs<CUpDown>(1057);
    ASSERT_NE(spin, nullptr);
    level->setText("99");
    spin->step(1);
    spin->step(1);
    EXPECT_EQ(level->text(), "100");
    EXPECT_EQ(spin->geometry().left(), level->geometry().right() + 1);
}

TEST_F(ProfileFrameTest, CompressionFieldFollowsJpg) {
    auto page = std::make_unique<CJFile>();
    QComboBox* types = page->list(1023);
    QWidget* level = page->control(1056);
    EXPECT_TRUE(level->isEnabled());  // default "Jpg"
    for (int i = 0; i < types->count(); ++i) {
        choose(types, i);
        EXPECT_EQ(level->isEnabled(), i == 2) << i;
    }
    storeDword("File", "Filetype", 6);
    page->LoadSettings();
    EXPECT_FALSE(level->isEnabled());
    page->OnDefaults();
    EXPECT_TRUE(level->isEnabled());
    EXPECT_EQ(types->currentText(), "Jpg");
    EXPECT_EQ(storedDword("File", "Filetype", 99), 2u);
}

TEST_F(ProfileFrameTest, StoredIndexOutsideListLeavesItEmptyAndStoresMinusOne) {
    storeDword("Frame", "Imagequality", 9);
    FramePage page;
    EXPECT_EQ(page.list(1019)->currentIndex(), -1);
    EXPECT_EQ(page.indexField(1019), -1);
    EXPECT_EQ(page.resolutionIndex(), -1);
    page.SaveSettings();
    EXPECT_EQ(storedDword("Frame", "Imagequality", 0), 0xFFFFFFFFu);
}

TEST_F(ProfileFrameTest, LoadSettingsFillsDefaultsAndMakesTheDefaultFolder) {
    FramePage page;
    EXPECT_EQ(page.list(1018)->currentIndex(), 0);
    EXPECT_EQ(page.list(1019)->currentText(), "200 dpi");
    EXPECT_EQ(page.list(1023)->currentText(), "Jpg");
    EXPECT_EQ(page.list(1011)->currentText(), "Pelorix Q9X3");
    EXPECT_EQ(page.edit(1022)->text(), "Frame");
    EXPECT_EQ(page.edit(1024)->text(), profiles::DefaultFolder());
    EXPECT_TRUE(QFileInfo(page.folder()).isDir());
    EXPECT_EQ(page.edit(1056)->text(), "50");
    EXPECT_EQ(page.windowTitle(), "CJFrame");
    EXPECT_EQ(page.size(), QSize(550, 372));
}

TEST_F(ProfileFrameTest, ApplyWithEmptyFolderStoresNothing) {
    FramePage page;
    page.OnApply();  // stores and makes the section
    const QByteArray before = settingsBytes();
    ASSERT_FALSE(before.isEmpty());

    page.edit(1024)->clear();
    choose(page.list(1018), 2);  // the exchange takes the empty folder
    prompt.clear();
    page.OnApply();
    EXPECT_EQ(prompt.messages(), QStringList({QStringLiteral("请输入文件名或路径名...")}));
    EXPECT_EQ(settingsBytes(), before);
}

TEST_F(ProfileFrameTest, ApplyStoresAndOffersToCreateAMissingFolder) {
    FramePage page;
    const QString missing = QString::fromStdString(testsupport::sandbox()) + "/apply/a/b";
    page.edit(1024)->setText(missing);
    choose(page.list(1019), 6);
    prompt.answerNext(platform::PromptAnswer::Yes);
    page.OnApply();
    EXPECT_TRUE(QFileInfo(missing).isDir());
    EXPECT_EQ(storedDword("Frame", "Imagequality", 0), 6u);
    CRegSettings reg;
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
    auto* page = new FramePage(&hub);
    page->show();
    hub.show();
    page->edit(1022)->setFocus();
    const QByteArray before = settingsBytes();
    QTest::keyClick(page->edit(1022), Qt::Key_Return);
    QTest::keyClick(page->list(1018), Qt::Key_Enter);
    EXPECT_TRUE(hub.isVisible());
    EXPECT_EQ(hub.result(), 0);
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_TRUE(prompt.records().empty());
}

TEST_F(ProfileFrameTest, BrowsePutsTheChosenFolderInTheField) {
    FramePage page;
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
    auto* page = new FramePage(&parent);
    page->move(0, 0);
    parent.show();
    page->show();
    const QImage shot = page->grab().toImage();
    const QImage background = resources::bitmapImage(174);
    ASSERT_FALSE(background.isNull());
    // A point of the background that no control covers.
    EXPECT_EQ(shot.pixel(40, 40), background.pixel(40, 40));
    for (int id : {1022, 1024, 1056, 1018}) {
        EXPECT_EQ(page->control(id)->palette().color(QPalette::Base), QColor(212, 208, 199)) << id;
    }
    // The Scan, Apply and Defaults commands are never on the page.
    for (int id : {1008, 1026, 1027, 1000, 2}) EXPECT_FALSE(page->control(id)->isVisible()) << id;
}

TEST_F(ProfileFrameTest, PressingTheBackgroundDragsTheParentWindow) {
    QWidget hub;
    hub.resize(700, 420);
    hub.move(100, 100);
    auto* page = new FramePage(&hub);
    hub.show();
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hub));
    const QPoint start = hub.pos();
    QTest::mousePress(page, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(25, 35), page->mapToGlobal(QPointF(25, 35)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &move);
    QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(25, 35));
    EXPECT_EQ(hub.pos(), start + QPoint(20, 30));
}

// The hub reloads a page each time it is selected: edits not applied go.
TEST_F(ProfileFrameTest, ReloadingDropsEditsThatWereNotApplied) {
    FramePage page;
    page.OnApply();
    page.edit(1022)->setText("Unsaved");
    choose(page.list(1019), 6);
    page.LoadSettings();
    EXPECT_EQ(page.edit(1022)->text(), "Frame");
    EXPECT_EQ(page.list(1019)->currentIndex(), 3);
    EXPECT_EQ(page.fileName(), "Frame");
}

TEST_F(ProfileFrameTest, DefaultsRestoreEverythingAndStore) {
    FramePage page;
    choose(page.list(1018), 2);
    page.edit(1022)->setText("Other");
    page.edit(1056)->setText("7");
    page.UpdateData(true);
    page.OnDefaults();
    EXPECT_EQ(page.list(1018)->currentIndex(), 0);
    EXPECT_EQ(page.edit(1022)->text(), "Frame");
    EXPECT_EQ(page.edit(1056)->text(), "50");
    EXPECT_EQ(storedDword("Frame", "Scanmode", 9), 0u);
    EXPECT_EQ(storedDword("Frame", "LevelNum", 9), 50u);
    EXPECT_EQ(storedDword("Frame", "TwainUI", 9), 1u);
}

}  // namespace
