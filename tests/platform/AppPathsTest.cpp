/*
 * Tests platform::AppPaths against registration files in the machine-wide config folders and
 * against programs on PATH. The fixture points XDG_CONFIG_DIRS at two sandbox folders, first
 * before second, and PATH at a sandbox bin folder, then restores both afterwards. write() puts an
 * AppPaths.reg under the Q9X3 subfolder of one of them, file() gives it the export header, and
 * onPath() drops an executable stub into bin. The cases cover a key with no value, the order in
 * which the two files are consulted, a file without a header, and the fallback names tried on
 * PATH.
 */
#include "Sandbox.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

#include <gtest/gtest.h>

using platform::AppPaths;

namespace {

// A key header with %1 left for the program name; the tests append value lines after it.
const QString kKey = QStringLiteral(
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\%1]\n");

// Two machine-wide config folders, the first more important; restores the
// environment (and PATH) afterwards.
class AppPathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedDirs_ = qgetenv("XDG_CONFIG_DIRS");
        savedPath_ = qgetenv("PATH");
        root_ = QString::fromStdString(testsupport::sandbox()) + "/apppaths";
        // Clears what earlier tests left, so that each test starts with no registration files and
        // no stubs.
        QDir(root_).removeRecursively();
        // The bin folder becomes the only PATH entry, so find() can only see the stubs that
        // onPath() makes.
        for (const char* d : {"/first/Q9X3", "/second/Q9X3", "/bin"}) QDir().mkpath(root_ + d);
        qputenv("XDG_CONFIG_DIRS", (root_ + "/first:" + root_ + "/second").toUtf8());
        qputenv("PATH", (root_ + "/bin").toUtf8());
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_DIRS", savedDirs_);
        qputenv("PATH", savedPath_);
    }

    void write(const char* dir, const QByteArray& text) {
        QFile f(root_ + "/" + dir + "/Q9X3/AppPaths.reg");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a void function; the
    // owner-execute bit makes the stub runnable for a PATH lookup.
    QString onPath(const char* name) {
        const QString path = root_ + "/bin/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    QString root_;
    QByteArray savedDirs_, savedPath_;
};

// Without this header a file counts as broken, as in ABrokenFileRegistersNothing.
QByteArray file(const QString& body) {
    return ("Windows Registry Editor Version 5.00\n\n" + body).toUtf8();
}

}  // namespace

TEST_F(AppPathsTest, NothingRegisteredWithoutFiles) {
    EXPECT_FALSE(AppPaths::isRegistered("OUTLOOK.exe"));
    EXPECT_EQ(AppPaths::registeredPath("Winocr32.exe"), QString());
    EXPECT_EQ(AppPaths::find("Winocr32.exe", {"ocr-a"}), QString());
}

TEST_F(AppPathsTest, AKeyRegistersWhateverItHolds) {
    // Key names compare without case, as in the registry.
    write("second", file(kKey.arg("outlook.EXE")));
    EXPECT_TRUE(AppPaths::isRegistered("OUTLOOK.exe"));
    EXPECT_FALSE(AppPaths::isRegistered("Winocr32.exe"));
    // The key is present but has no default value, so it registers with an empty path.
    EXPECT_EQ(AppPaths::registeredPath("OUTLOOK.exe"), QString());
}

TEST_F(AppPathsTest, TheFirstFileGivingAPathDecides) {
    // The first file has only a named "Path" value and no default (@), so it gives no path and the
    // second file's default decides.
    write("first", file(kKey.arg("Winocr32.exe") + "\"Path\"=\"/opt\"\n"));
    write("second", file(kKey.arg("Winocr32.exe") + "@=\"/opt/OCR Suite/recognise\"\n"));
    EXPECT_EQ(AppPaths::registeredPath("Winocr32.exe"), "/opt/OCR Suite/recognise");
    write("first", file(kKey.arg("Winocr32.exe") + "@=\"/usr/bin/ocr\"\n"));
    EXPECT_EQ(AppPaths::registeredPath("Winocr32.exe"), "/usr/bin/ocr");
    // The registration wins over any program on PATH.
    onPath("ocr-a");
    EXPECT_EQ(AppPaths::find("Winocr32.exe", {"ocr-a"}), "/usr/bin/ocr");
}

TEST_F(AppPathsTest, ABrokenFileRegistersNothing) {
    // The first file lacks the header, so its @ line counts for nothing; the second gives a dword
    // default, which registers the key but yields no path.
    write("first", "not a registry file\n@=\"/x\"\n");
    write("second", file(kKey.arg("Winocr32.exe") + "@=dword:00000001\n"));
    EXPECT_FALSE(AppPaths::isRegistered("OUTLOOK.exe"));
    EXPECT_TRUE(AppPaths::isRegistered("Winocr32.exe"));
    EXPECT_EQ(AppPaths::registeredPath("Winocr32.exe"), QString());
}

TEST_F(AppPathsTest, WithoutAPathTheFirstFallbackOnPathIsTaken) {
    write("first", file(kKey.arg("Winocr32.exe")));
    const QString b = onPath("ocr-b");
    onPath("ocr-c");
    // ocr-a does not exist, so ocr-b, the first existing name in list order, wins over ocr-c.
    EXPECT_EQ(AppPaths::find("Winocr32.exe", {"ocr-a", "ocr-b", "ocr-c"}), b);
    // Registered without a path and with no fallback on PATH, nothing is found.
    EXPECT_EQ(AppPaths::find("Winocr32.exe", {"ocr-a"}), QString());
}
