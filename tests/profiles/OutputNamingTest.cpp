/*
 * Checks the output-naming helpers against real folders under the test sandbox. MakeOutputName
 * picks the lowest free numbered name and rewrites the folder it gets by reference so that it ends
 * in one separator. TestOutputFile proves that a path can be written and leaves no file behind.
 * EnsureFolder asks through a recording prompt before it creates missing folders, and
 * DefaultFolder makes its folder under the documents folder. Each test works in a folder named
 * after itself, and the prompt records every question so the tests can compare its exact text,
 * caption, icon and buttons.
 */
#include "Sandbox.h"

#include "platform/ErrorText.h"
#include "platform/Folders.h"
#include "platform/RecordingPrompt.h"
#include "profiles/OutputNaming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace profiles;
using platform::PromptAnswer;
using platform::RecordingPrompt;

namespace {

class Naming : public ::testing::Test {
  protected:
    void SetUp() override {
        // The running test's name keeps the folders of different tests apart, so files left by one
        // test cannot take a number in another.
        root_ = QString::fromStdString(testsupport::sandbox()) + "/naming-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir().mkpath(root_);
    }
    // Creates an empty file. A failed ASSERT here returns only from this helper, so the calling
    // test goes on and reports the later failures as well.
    void touch(const QString& name) {
        QFile f(root_ + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString root_;
};

TEST_F(Naming, NextFreeName) {
    struct Case {
        const char* what;
        QStringList present;  // files, or folders when ending in '/'
        QString expected;
    } cases[] = {
        {"empty folder", {}, "Page0001.Jpg"},
        {"first two taken", {"Page0001.Jpg", "Page0002.Jpg"}, "Page0003.Jpg"},
        {"a gap is used again", {"Page0002.Jpg"}, "Page0001.Jpg"},
        {"a folder of that name counts", {"Page0001.Jpg/"}, "Page0002.Jpg"},
        {"other extensions do not", {"Page0001.Png", "page0001.Jpg"}, "Page0001.Jpg"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty folder, because files from the previous case would
        // otherwise hold numbers.
        QDir(root_).removeRecursively();
        QDir().mkpath(root_);
        for (const QString& p : c.present) {
            if (p.endsWith('/'))
                QDir().mkpath(root_ + "/" + p);
            else
                touch(p);
        }
        QString folder = root_;  // no trailing separator: one is added
        EXPECT_EQ(MakeOutputName(folder, "Page", "Jpg"), root_ + "/" + c.expected) << c.what;
        // The folder is passed by reference and comes back ending in exactly one '/'.
        EXPECT_EQ(folder, root_ + "/") << c.what;
    }
}

TEST_F(Naming, DanglingLinkCountsAsTaken) {
    // The link points at a target that does not exist, yet its name still counts as taken, so the
    // existence check must not follow the link.
    ASSERT_TRUE(QFile::link(root_ + "/nowhere", root_ + "/Page0001.Jpg"));
    QString folder = root_ + "/";
    EXPECT_EQ(MakeOutputName(folder, "Page", "Jpg"), root_ + "/Page0002.Jpg");
    EXPECT_EQ(folder, root_ + "/");
}

TEST_F(Naming, PastNineThousandNineHundredNinetyNineTheCounterGrowsAFifthDigit) {
    // Creates Page0001 through Page9999 with four zero-padded digits, which is 9,999 empty files,
    // so every four-digit number is taken.
    for (int n = 1; n <= 9999; ++n) touch(QStringLiteral("Page%1.Jpg").arg(n, 4, 10, QChar('0')));
    QString folder = root_;
    EXPECT_EQ(MakeOutputName(folder, "Page", "Jpg"), root_ + "/Page10000.Jpg");
    touch("Page10000.Jpg");
    // These expectations fix the exact names the counter gives once it has passed four digits,
    // including for the numbers after the first five-digit one.
    EXPECT_EQ(MakeOutputName(folder, "Page", "Jpg"), root_ + "/Page110001.Jpg");
    touch("Page110001.Jpg");
    EXPECT_EQ(MakeOutputName(folder, "Page", "Jpg"), root_ + "/Page1110002.Jpg");
}

// A helper's files beside the output (the recognition's .pdf and .txt) keep
// their number taken after the output itself is gone.
TEST_F(Naming, SideFilesKeepTheirNumberTaken) {
    QString folder = root_;
    const QStringList sides{"pdf", "txt"};
    touch("Ocr0001.txt");
    touch("Ocr0002.pdf");
    touch("Ocr0003.Tif");
    // Without side extensions only .Tif files count, so 0001 is free. With pdf and txt, 0001 and
    // 0002 are held by side files and 0003 by the Tif, which gives 0004. For Bmp the Tif at 0003
    // does not count, so 0003 is free.
    EXPECT_EQ(MakeOutputName(folder, "Ocr", "Tif"), root_ + "/Ocr0001.Tif");
    EXPECT_EQ(MakeOutputName(folder, "Ocr", "Tif", sides), root_ + "/Ocr0004.Tif");
    EXPECT_EQ(MakeOutputName(folder, "Ocr", "Bmp", sides), root_ + "/Ocr0003.Bmp");
}

TEST_F(Naming, EmptyFolderMeansTheRoot) {
    QString folder;
    // An empty folder gets the separator added, so the name lands in the root folder.
    EXPECT_EQ(MakeOutputName(folder, "Page", "Jpg"), "/Page0001.Jpg");
    EXPECT_EQ(folder, "/");
}

TEST_F(Naming, TestOutputFileProvesTheNameAndLeavesNothing) {
    RecordingPrompt prompt;
    EXPECT_TRUE(TestOutputFile(prompt, root_ + "/Page0001.Jpg"));
    EXPECT_FALSE(QFile::exists(root_ + "/Page0001.Jpg"));
    EXPECT_TRUE(prompt.records().empty());

    // A missing folder is offered to be created; declined, the page's words
    // are followed by the folder and the cause.
    prompt.answerNext(platform::PromptAnswer::No);
    EXPECT_FALSE(TestOutputFile(prompt, root_ + "/missing/Page0001.Jpg"));
    ASSERT_EQ(prompt.records().size(), 2u);
    // The question names the folder alone, without the file name that was tested.
    EXPECT_EQ(prompt.records()[0].text, root_ + "/missing 不存在,是否要创建?");
    // The failure message puts a fixed first line above the translated folder message, whose cause
    // is the system text for ENOENT.
    EXPECT_EQ(prompt.records()[1].text,
              QStringLiteral("无法打开文件或无权访问文件,请检查!\n") +
                  QCoreApplication::translate("OutputNaming", "The folder %1 cannot be used: %2")
                      .arg(root_ + "/missing", platform::errorText(ENOENT)));
    EXPECT_EQ(prompt.records()[1].caption, "HotKey_Q9X3");
    EXPECT_EQ(prompt.records()[1].icon, platform::PromptIcon::None);
    EXPECT_EQ(prompt.records()[1].buttons, platform::PromptButtons::Ok);
    // A declined question creates nothing.
    EXPECT_FALSE(QFileInfo::exists(root_ + "/missing"));
    // Accepted, the folder is made and the name proved.
    prompt.clear();
    EXPECT_TRUE(TestOutputFile(prompt, root_ + "/missing/Page0001.Jpg"));
    // Only the creation question is recorded, because success adds no message.
    EXPECT_EQ(prompt.records().size(), 1u);
    EXPECT_TRUE(QFileInfo(root_ + "/missing").isDir());
    EXPECT_FALSE(QFile::exists(root_ + "/missing/Page0001.Jpg"));
    prompt.clear();

    // A file that appeared meanwhile (another instance's scan) is never
    // truncated; the scan goes on and is published under the next number.
    {
        QFile f(root_ + "/late.Jpg");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // The existing file still holds its content afterwards, so the test open must not truncate a
    // file that is already there.
    EXPECT_TRUE(TestOutputFile(prompt, root_ + "/late.Jpg"));
    EXPECT_TRUE(prompt.records().empty());
    QFile f(root_ + "/late.Jpg");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep");
}

TEST_F(Naming, EnsureFolderAsksOnceAndCreatesTheMissingParents) {
    RecordingPrompt prompt;
    EnsureFolder(prompt, root_);
    EXPECT_TRUE(prompt.records().empty()) << "an existing folder asks nothing";

    const QString deep = root_ + "/A/B";
    prompt.answerNext(PromptAnswer::No);
    // Declining leaves even the first missing parent uncreated.
    EnsureFolder(prompt, deep);
    EXPECT_FALSE(QDir(root_ + "/A").exists());

    prompt.clear();
    EnsureFolder(prompt, deep);
    ASSERT_EQ(prompt.records().size(), 1u);
    // The question has no answer queued after clear, and the folder is still made, which shows the
    // prompt's unqueued answer leads to creation.
    EXPECT_EQ(prompt.records()[0].text, deep + QStringLiteral(" 不存在,是否要创建?"));
    EXPECT_EQ(prompt.records()[0].caption, "HotKey_Q9X3");
    EXPECT_EQ(prompt.records()[0].buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(prompt.records()[0].icon, platform::PromptIcon::Exclamation);
    EXPECT_TRUE(QDir(deep).exists());

    EnsureFolder(prompt, root_ + "/C/D/");  // a trailing separator changes nothing
    EXPECT_TRUE(QDir(root_ + "/C/D").exists());
}

TEST_F(Naming, DefaultFolderIsUnderDocumentsAndMadeWhenMissing) {
    const QString documents = platform::folders::documents();
    // Removes the documents folder first, so DefaultFolder has to create it.
    QDir(documents).removeRecursively();
    const QString folder = DefaultFolder();
    EXPECT_EQ(folder, documents + "/Pelorix/");
    EXPECT_TRUE(QDir(folder).exists());
}

}  // namespace
