#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "platform/RecordingPrompt.h"
#include "Sandbox.h"

#include <QDir>
#include <QFile>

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
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Folders, AFolderOpenToOthersIsRefused) {
    const QString path = QString::fromStdString(testsupport::sandbox()) + "/open";
    ASSERT_TRUE(QDir().mkpath(path));
    ::chmod(QFile::encodeName(path).constData(), 0755);
    QString why;
    EXPECT_FALSE(folders::ensurePrivateFolder(path, &why));
    EXPECT_TRUE(why.contains("open to other users"));
}

TEST(Folders, ASymlinkIsRefused) {
    const QString root = QString::fromStdString(testsupport::sandbox());
    ASSERT_TRUE(QDir().mkpath(root + "/real"));
    ::chmod(QFile::encodeName(root + "/real").constData(), 0700);
    ASSERT_TRUE(QFile::link(root + "/real", root + "/link"));
    EXPECT_FALSE(folders::ensurePrivateFolder(root + "/link"));
}

TEST(Prompt, TheDoubleRecordsAndAnswers) {
    RecordingPrompt prompt;
    prompt.answerNext(PromptAnswer::No);
    EXPECT_EQ(showMessage("a?", PromptIcon::Question, PromptButtons::YesNo), PromptAnswer::No);
    EXPECT_EQ(showMessage("b"), PromptAnswer::Ok);
    ASSERT_EQ(prompt.records().size(), 2u);
    EXPECT_EQ(prompt.records()[1].caption, kAppName);
    EXPECT_EQ(prompt.messages(), QStringList({"a?", "b"}));
    prompt.chooseNext("/x");
    EXPECT_EQ(PromptService::instance().browseFolder(nullptr, "t", "/"), QString("/x"));
    EXPECT_FALSE(PromptService::instance().openFile(nullptr, "t", "/", "*"));
}
