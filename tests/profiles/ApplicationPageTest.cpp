/*
 * Tests for the application link pages and their helpers. CJApplication and CJApplication1 each
 * store a file name and a linked program under their own settings section, and they start that
 * program on a scanned output file. Before each test the fixture deletes the settings file and
 * puts stub programs first on PATH. A RecordingPrompt answers and records every dialog, and each
 * stub records its calls, so tests can wait for them and check their arguments and working folder.
 * Desktop entries are written into the sandbox to check how Exec, Path and Comment lines shape a
 * launch.
 */
#include "profiles/CJApplication.h"
#include "profiles/CJFile.h"

#include "SandboxQt.h"
#include "StoredSettings.h"
#include "StubCalls.h"
#include "TestServices.h"
#include "platform/DesktopEntry.h"
#include "platform/Folders.h"
#include "platform/RecordingPrompt.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// This is the message the page shows when the linked program cannot be started; it is compared
// word for word.
const QString kOpenFailed = QStringLiteral("对不起，打开文件错误!");

using testsupport::qt::sandboxPath;

// A copy of the recording stub under another name or folder.
// A link rather than a copy: a program file just written can fail to start
// ("text file busy") while a process started meanwhile (the control's scan
// worker) still holds a copy of the descriptor it was written through.
QString stubAt(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // `QFile::link` does not replace an existing file, so whatever is at the path from an earlier
    // run is removed first.
    QFile::remove(path);
    EXPECT_TRUE(QFile::link(stubcalls::fixturesBin() + "/linked-app", path));
    return path;
}

// This writes the body as UTF-8 over any earlier file, after creating the folder. The file is
// closed when f goes out of scope, before the caller uses the path.
QString writeEntry(const QString& path, const QString& body) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(body.toUtf8());
    return path;
}

QString storedText(const QString& section, const QString& name) {
    return testsupport::storedString(section, name, QStringLiteral("<none>"));
}

class ApplicationPageTest : public ::testing::Test {
  protected:
    // Each test starts with no stored settings, so pages show their defaults. The stubs go first
    // on PATH so that the default opener resolves to a stub.
    void SetUp() override {
        QFile::remove(platform::folders::settingsFile());
        stubcalls::useStubsOnPath();
    }
    // services is built from prompt, so prompt must be declared first to be constructed first.
    platform::RecordingPrompt prompt;
    testsupport::TestServices services{prompt};
};

TEST_F(ApplicationPageTest, TwoProfilesWithTheirOwnSectionsAndNames) {
    CJApplication one(services.pages);
    CJApplication1 two(services.pages);
    EXPECT_EQ(one.windowTitle(), "CJApplication");
    EXPECT_EQ(two.windowTitle(), "CJApplication1");
    // As the tests use them, control 1022 edits the file name, 1028 shows the link read-only and
    // 1023 lists file types.
    EXPECT_EQ(one.edit(1022)->text(), "Application1");
    EXPECT_EQ(two.edit(1022)->text(), "Application2");
    // The desktop's own opener is the default link (the stub here, first on PATH).
    EXPECT_EQ(two.linkedApplication(), stubcalls::fixturesBin() + "/xdg-open");
    EXPECT_EQ(two.edit(1028)->text(), two.linkedApplication());
    EXPECT_TRUE(two.edit(1028)->isReadOnly());

    two.edit(1022)->setText("Mine");
    // `UpdateData(true)` copies the edit into the page so `OnApply` stores it under "Application1"
    // only, and the other page's section stays unwritten.
    two.UpdateData(true);
    two.OnApply();
    EXPECT_EQ(storedText("Application1", "Filename"), "Mine");
    EXPECT_EQ(storedText("Application", "Filename"), "<none>");

    two.list(1023)->setCurrentIndex(4);
    // `OnDefaults` resets the list to Jpg and stores the default link and file name at once,
    // without an Apply.
    two.OnDefaults();
    EXPECT_EQ(two.list(1023)->currentText(), "Jpg");
    EXPECT_TRUE(two.control(1056)->isEnabled());
    EXPECT_EQ(storedText("Application1", "Linkpath"), two.defaultLinkedApplication());
    EXPECT_EQ(storedText("Application1", "Filename"), "Application2");
}

TEST_F(ApplicationPageTest, DeleteLinkAsksOnlyWhenThereIsOne) {
    CJApplication page(services.pages);
    const QString link = page.linkedApplication();
    // Only the first confirmation is answered No, so the link survives that click.
    prompt.answerNext(platform::PromptAnswer::No);
    QTest::mouseClick(page.control(1029), Qt::LeftButton);
    ASSERT_EQ(prompt.messages(), QStringList({QStringLiteral("你想删除此链接吗?")}));
    EXPECT_EQ(prompt.records()[0].buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(page.linkedApplication(), link);

    QTest::mouseClick(page.control(1029), Qt::LeftButton);  // answered Yes
    EXPECT_TRUE(page.linkedApplication().isEmpty());
    EXPECT_TRUE(page.edit(1028)->text().isEmpty());
    EXPECT_EQ(storedText("Application", "Linkpath"), "<none>");  // until Apply or Scan

    prompt.clear();
    QTest::mouseClick(page.control(1029), Qt::LeftButton);
    EXPECT_TRUE(prompt.records().empty());
    page.OnApply();
    EXPECT_EQ(storedText("Application", "Linkpath"), "");
}

TEST_F(ApplicationPageTest, SetLinkTakesOnlyExistingFilesAndKeepsEntriesAsTheyAre) {
    CJApplication page(services.pages);
    const QString app = stubAt(sandboxPath("apps/viewer"));
    // `chooseNext` supplies the path that the file dialog returns. The dialog is recorded as a
    // File prompt titled Select Application.
    prompt.chooseNext(app);
    QTest::mouseClick(page.control(1030), Qt::LeftButton);
    ASSERT_EQ(prompt.records().size(), 1u);
    EXPECT_EQ(prompt.records()[0].kind, platform::RecordingPrompt::Record::File);
    EXPECT_EQ(prompt.records()[0].text, "Select Application");
    EXPECT_EQ(page.linkedApplication(), app);
    EXPECT_EQ(page.edit(1028)->text(), app);

    // A chosen path that does not exist leaves the earlier link in place.
    prompt.chooseNext(sandboxPath("apps/missing"));
    QTest::mouseClick(page.control(1030), Qt::LeftButton);
    EXPECT_EQ(page.linkedApplication(), app);

    // A desktop entry reached through a symbolic link stays that link.
    const QString entry = writeEntry(sandboxPath("apps/viewer.desktop"),
                                     "[Desktop Entry]\nType=Application\nExec=viewer %f\n");
    const QString alias = sandboxPath("apps/alias.desktop");
    QFile::remove(alias);
    ASSERT_TRUE(QFile::link(entry, alias));
    prompt.chooseNext(alias);
    QTest::mouseClick(page.control(1030), Qt::LeftButton);
    EXPECT_EQ(page.linkedApplication(), alias);
}

TEST(DesktopEntryTest, ExecLinesBecomeArgumentLists) {
    struct Case {
        QString exec;
        QStringList command;
    };
    const QString file = "/d/My Scan 0001.Jpg";
    // The expectations: %f and %U become the file as one argument, and the file is appended when
    // the line has no field code. %i and %c are dropped and %% gives a single %. Quoted words keep
    // their spaces, and backslash escapes are undone. An unbalanced quote or an empty Exec gives
    // an empty command.
    const Case cases[] = {
        {"viewer %f", {"viewer", file}},
        {"viewer", {"viewer", file}},
        {"viewer --new %U --x", {"viewer", "--new", file, "--x"}},
        {"\"/opt/my app/bin\" --file=%f %i %c", {"/opt/my app/bin", "--file=" + file}},
        {"sh -c \"echo \\$HOME; rm x\" %f", {"sh", "-c", "echo $HOME; rm x", file}},
        {"viewer 100%% %f", {"viewer", "100%", file}},
        {"\"unbalanced %f", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        platform::DesktopEntry entry;
        const QString path = sandboxPath("entries/e.desktop");
        writeEntry(path, "[Desktop Entry]\nExec=" + c.exec + "\n");
        const auto loaded = platform::DesktopEntry::load(path);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->commandFor(file), c.command) << c.exec.toStdString();
    }
    // Not an entry at all.
    writeEntry(sandboxPath("entries/plain.desktop"), "Exec=viewer\n");
    // `load` needs a [Desktop Entry] group, so an Exec line without one is refused, and so is a
    // missing file.
    EXPECT_FALSE(platform::DesktopEntry::load(sandboxPath("entries/plain.desktop")));
    EXPECT_FALSE(platform::DesktopEntry::load(sandboxPath("entries/none.desktop")));
}

TEST(ShortcutTest, ResolveShortcutAndToLongPath) {
    const QString real = sandboxPath("long/Program Files/Viewer");
    QDir().mkpath(real);
    const QString viaLink = sandboxPath("l");
    QFile::remove(viaLink);
    ASSERT_TRUE(QFile::link(sandboxPath("long/Program Files"), viaLink));

    QString longPath;
    // `ToLongPath` follows the link l to the canonical folder and returns a length equal to
    // real's. A missing path or empty input returns 0.
    EXPECT_EQ(CJApplicationPage::ToLongPath(viaLink + "/Viewer", longPath), real.size());
    EXPECT_EQ(longPath, QFileInfo(real).canonicalFilePath());
    EXPECT_EQ(CJApplicationPage::ToLongPath(sandboxPath("nothing/here"), longPath), 0);
    EXPECT_EQ(CJApplicationPage::ToLongPath("", longPath), 0);

    const QString entry = writeEntry(sandboxPath("apps/v.desktop"),
                                     "[Desktop Entry]\nName=Viewer\nComment=Shows "
                                     "pictures\nPath=" +
                                         viaLink + "/Viewer\nExec=v\n");
    // Path becomes the working folder, resolved through the link, and Comment becomes the
    // description.
    auto s = CJApplicationPage::ResolveShortcut(entry);
    EXPECT_EQ(s.workingDirectory, QFileInfo(real).canonicalFilePath());
    EXPECT_EQ(s.description, "Shows pictures");
    // Without Comment, Name becomes the description; without Path, the working folder is empty.
    writeEntry(entry, "[Desktop Entry]\nName=Viewer\nExec=v\n");
    s = CJApplicationPage::ResolveShortcut(entry);
    EXPECT_EQ(s.description, "Viewer");
    EXPECT_TRUE(s.workingDirectory.isEmpty());
    // An executable is no shortcut.
    s = CJApplicationPage::ResolveShortcut(stubcalls::fixturesBin() + "/linked-app");
    EXPECT_TRUE(s.description.isEmpty() && s.workingDirectory.isEmpty());
}

TEST_F(ApplicationPageTest, LaunchPassesTheOutputNameAsOneArgument) {
    CJApplication1 page(services.pages);
    const QString output = sandboxPath("out dir/Application2 0001.Jpg");

    // A program whose path has spaces.
    stubcalls::clear("linked app");
    const QString app = stubAt(sandboxPath("my apps/linked app"));
    prompt.chooseNext(app);
    // `OnSetLink` takes the path queued with `chooseNext`, as the button click does.
    page.OnSetLink();
    page.LaunchLinkedApplication(output);
    auto calls = stubcalls::waitForCalls("linked app", 1);
    // The prompt messages are printed on failure to show why the stub was not started.
    ASSERT_EQ(calls.size(), 1u) << prompt.messages().join(u'|').toStdString();
    EXPECT_EQ(calls[0].arguments, QStringList({output}));

    // A desktop entry runs its Exec line in its own folder.
    stubcalls::clear("linked-app");
    // Exec names the stub in quotes with --edit before %f, and the Path line sets the working
    // folder.
    const QString entry =
        writeEntry(sandboxPath("apps/open.desktop"),
                   "[Desktop Entry]\nName=Open\nComment=Editor\nPath=" + sandboxPath("apps") +
                       "\nExec=\"" + stubcalls::fixturesBin() + "/linked-app\" --edit %f\n");
    prompt.chooseNext(entry);
    page.OnSetLink();
    page.LaunchLinkedApplication(output);
    calls = stubcalls::waitForCalls("linked-app", 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, QStringList({"--edit", output}));
    EXPECT_EQ(calls[0].workingDirectory, sandboxPath("apps"));
    // No message means that neither launch was reported as failing.
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(ApplicationPageTest, ViewerNamedInTheDescriptionStartsFromItsFolder) {
    CJApplication page(services.pages);
    const QString output = sandboxPath("Application10001.Jpg");
    // The Comment names the viewer in mixed case after a space, so the launch runs acdsee.exe from
    // the Path folder with the output file as its only argument.
    const QString folder = sandboxPath("ACDSee");
    stubcalls::clear("acdsee.exe");
    stubcalls::clear("linked-app");
    stubAt(folder + "/acdsee.exe");
    const QString entry =
        writeEntry(sandboxPath("apps/acd.desktop"),
                   "[Desktop Entry]\nComment=The aCdSeE viewer\nPath=" + folder + "\nExec=\"" +
                       stubcalls::fixturesBin() + "/linked-app\" %f\n");
    prompt.chooseNext(entry);
    page.OnSetLink();
    page.LaunchLinkedApplication(output);
    auto calls = stubcalls::waitForCalls("acdsee.exe", 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, QStringList({output}));

    // "CorelDRAW" at the very start has no leading space: the entry itself runs.
    writeEntry(entry, "[Desktop Entry]\nComment=CorelDRAW 12\nPath=" + folder + "\nExec=\"" +
                          stubcalls::fixturesBin() + "/linked-app\" %f\n");
    // The entry is not set again, so the page must read the rewritten file when it launches.
    page.LaunchLinkedApplication(output);
    calls = stubcalls::waitForCalls("linked-app", 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, QStringList({output}));
}

TEST_F(ApplicationPageTest, ALinkThatCannotStartIsReported) {
    CJApplication page(services.pages);
    const QString app = stubAt(sandboxPath("apps/gone"));
    prompt.chooseNext(app);
    page.OnSetLink();
    // The link is set while the stub exists and is removed afterwards, so only the launch fails,
    // and the page reports it through the prompt.
    QFile::remove(app);
    page.LaunchLinkedApplication(sandboxPath("x0001.Jpg"));
    EXPECT_EQ(prompt.messages(), QStringList({kOpenFailed}));
}

TEST_F(ApplicationPageTest, Screenshots) {
    const QString dir = QString::fromStdString(testsupport::binaryDir()) + "/screens";
    QDir().mkpath(dir);
    CJApplication one(services.pages);
    CJApplication1 two(services.pages);
    CJFile file(services.pages);
    // The `static_cast` calls give the initializer list one element type.
    for (CProfilePage* page : {static_cast<CProfilePage*>(&one), static_cast<CProfilePage*>(&two),
                               static_cast<CProfilePage*>(&file)}) {
        page->show();
        const QImage shot = page->grab().toImage();
        // Each page is grabbed at a fixed 550 by 372 size and saved under screens, named by its
        // window title.
        EXPECT_EQ(shot.size(), QSize(550, 372));
        EXPECT_TRUE(shot.save(dir + "/" + page->windowTitle() + ".png"));
    }
}

}  // namespace
