/*
 * Tests the folder helpers and the recording prompt double. Every folder the program uses lies
 * below the test sandbox, and the temporary folder is made owner-only. ensurePrivateFolder refuses
 * a folder others can read or enter, and a symlink even to a private folder. The last test needs
 * root: it runs commands as the user nobody through setpriv to check that the fallback runtime
 * folder in a shared temporary folder cannot be preempted or moved by another user.
 */
#include "Sandbox.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "platform/RecordingPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform;

TEST(Folders, EverythingLivesBelowTheSandbox) {
    const QString root = QString::fromStdString(testsupport::sandbox());
    EXPECT_TRUE(folders::settingsFile().startsWith(root));
    EXPECT_TRUE(folders::data().startsWith(root));
    EXPECT_TRUE(folders::documents().startsWith(root));
    auto tmp = folders::temporary();
    ASSERT_TRUE(tmp);
    EXPECT_TRUE(tmp->startsWith(root));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(*tmp).constData(), &st), 0);
    // Only the owner may read, write or enter the temporary folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Folders, AFolderOpenToOthersIsRefused) {
    const QString path = QString::fromStdString(testsupport::sandbox()) + "/open";
    ASSERT_TRUE(QDir().mkpath(path));
    ::chmod(QFile::encodeName(path).constData(), 0755);
    QString why;
    EXPECT_FALSE(folders::ensurePrivateFolder(path, &why));
    // Said in the interface's language.
    EXPECT_EQ(why, QCoreApplication::translate("UserText", "%1: open to other users").arg(path));
}

TEST(Folders, ASymlinkIsRefused) {
    const QString root = QString::fromStdString(testsupport::sandbox());
    ASSERT_TRUE(QDir().mkpath(root + "/real"));
    ::chmod(QFile::encodeName(root + "/real").constData(), 0700);
    // The target is 0700, so only its being a link can make the check fail.
    ASSERT_TRUE(QFile::link(root + "/real", root + "/link"));
    EXPECT_FALSE(folders::ensurePrivateFolder(root + "/link"));
}

TEST(Prompt, TheDoubleRecordsAndAnswers) {
    RecordingPrompt prompt;
    // answerNext sets the answer of the next showMessage only; the second call, with default
    // buttons, gets Ok and the default caption kAppName.
    prompt.answerNext(PromptAnswer::No);
    EXPECT_EQ(prompt.showMessage("a?", PromptIcon::Question, PromptButtons::YesNo),
              PromptAnswer::No);
    EXPECT_EQ(prompt.showMessage("b"), PromptAnswer::Ok);
    ASSERT_EQ(prompt.records().size(), 2u);
    EXPECT_EQ(prompt.records()[1].caption, kAppName);
    EXPECT_EQ(prompt.messages(), QStringList({"a?", "b"}));
    // chooseNext sets what browseFolder returns; openFile, with nothing chosen, gives no file.
    prompt.chooseNext("/x");
    EXPECT_EQ(prompt.browseFolder(nullptr, "t", "/"), QString("/x"));
    EXPECT_FALSE(prompt.openFile(nullptr, "t", "/", "*"));
}

namespace {

// Runs a command as another local user (nobody); its exit status.
int asOtherUser(const QStringList& command) {
    // setpriv runs the command with uid and gid 65534 and no supplementary groups; -1 marks a
    // timeout or a crash, apart from any exit code.
    QProcess p;
    p.start("setpriv",
            QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--"} + command);
    if (!p.waitForFinished(60000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

// Without XDG_RUNTIME_DIR the runtime folder goes below the shared temporary
// folder. Another user who made runtime-<uid> there first must not hold the
// live folder: he could move it away and every press would fail.
TEST(Folders, TheFallbackRuntimeFolderIsOutOfOtherUsersReach) {
    // Switching users needs root, so the test is skipped rather than failed elsewhere.
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    if (asOtherUser({"true"}) != 0) GTEST_SKIP() << "setpriv cannot switch to user nobody here";
    // The destructor restores both variables even when an ASSERT leaves early; TMPDIR is unset
    // again if it was empty before.
    struct Environment {
        QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), tmp = qgetenv("TMPDIR");
        ~Environment() {
            qputenv("XDG_RUNTIME_DIR", runtime);
            if (tmp.isEmpty())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", tmp);
        }
    } restore;
    // First with the name free, then with runtime-<uid> made beforehand by the other user with
    // mode 0777.
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "made by another user first" : "free");
        // A shared temporary folder like /tmp, reachable by the other user.
        QByteArray shared = "/tmp/hotkey-shared-XXXXXX";
        ASSERT_NE(::mkdtemp(shared.data()), nullptr);
        ::chmod(shared.constData(), 01777);
        qputenv("TMPDIR", shared);
        qunsetenv("XDG_RUNTIME_DIR");
        const QString mine =
            QString::fromLatin1(shared) + "/runtime-" + QString::number(::getuid());
        if (taken) {
            ASSERT_EQ(asOtherUser({"mkdir", "-m", "0777", mine}), 0);
        }

        const auto folder = folders::runtime();
        ASSERT_TRUE(folder);
        EXPECT_EQ(*folder, folders::runtimePath());
        // The other user tries to move the live folder and its parent away.
        asOtherUser({"mv", *folder, *folder + "-moved"});
        asOtherUser({"mv", QFileInfo(*folder).path(), QFileInfo(*folder).path() + "-moved"});
        EXPECT_TRUE(QFileInfo(*folder).isDir());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(*folder).path()).constData(), &st), 0);
        // The parent belongs to this process's user, so it was not the other user's folder.
        EXPECT_EQ(st.st_uid, ::getuid());
        if (taken) {
            // When the name is taken, the live folder must lie elsewhere, not inside the other
            // user's folder.
            EXPECT_FALSE(folder->startsWith(mine));
        } else {
            EXPECT_EQ(*folder, mine + "/HotKey_Q9X3");
        }
        QDir(QString::fromLatin1(shared)).removeRecursively();
    }
}
