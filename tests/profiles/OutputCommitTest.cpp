// How a scan's output reaches its folder: never over another program's file,
// never deleting one, never lost between two instances, never without a word
// when it fails, and never leaving partial files behind.
#include "PelorixDevice.h"
#include "Sandbox.h"
#include "StoredSettings.h"
#include "TestFiles.h"
#include "TestServices.h"
#include "platform/ErrorText.h"
#include "platform/Folders.h"
#include "platform/RecordingPrompt.h"
#include "profiles/CJFile.h"
#include "profiles/ScanProgress.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

using profiles::ScanProgressDialog;

namespace {

void store(std::initializer_list<std::pair<const char*, int>> values, const QString& folder,
           const QString& fileName = QStringLiteral("File")) {
    const QString section = QStringLiteral("File");
    for (const auto& [name, value] : values)
        testsupport::storeDword(section, QString::fromLatin1(name),
                                static_cast<std::uint32_t>(value));
    testsupport::storeString(section, QStringLiteral("Filepath"), folder);
    testsupport::storeString(section, QStringLiteral("Filename"), fileName);
}

// The file type list's index of each type the File page writes.
struct Type {
    int index;
    const char* ext;
};
constexpr Type kTypes[] = {{0, "Bmp"}, {1, "Tif"}, {2, "Jpg"}, {3, "Gif"}, {4, "Pcx"},
                           {5, "Tga"}, {6, "Png"}, {7, "Wmf"}, {8, "Emf"}, {9, "Pdf"}};

QStringList hidden(const QString& folder) {
    return QDir(folder).entryList(
        {".*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QStringList visible(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

using testsupport::readFile;

// Another program's file: made new, never over one.
void writeFile(const QString& path, const QByteArray& bytes) {
    testsupport::writeFile(path, bytes, QIODevice::WriteOnly | QIODevice::NewOnly);
}

// A device slow enough that the scan is still reading when a poll finds it.
void slowDevice(acquisition::CLead& lead) {
    lead.setDeviceOption("read-limit", "yes");
    lead.setDeviceOption("read-limit-size", "4096");
    lead.setDeviceOption("read-delay", "yes");
    lead.setDeviceOption("read-delay-duration", "1000");
}

// Runs action once, from the scan's own event loop, as soon as the scan is
// under way (its progress window shows and something is being written in
// the folder); true when it ran.
bool whileScanning(const QString& folder, const std::function<void(ScanProgressDialog&)>& action,
                   const std::function<void()>& scan) {
    bool ran = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (hidden(folder).isEmpty()) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<ScanProgressDialog*>(w);
            if (!dialog || !dialog->isVisible() || !dialog->cancelButton()->isEnabled()) continue;
            poll.stop();
            ran = true;
            action(*dialog);
            return;
        }
    });
    poll.start();
    scan();
    return ran;
}

class OutputCommit : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile::remove(platform::folders::settingsFile());
        folder_ =
            QString::fromStdString(testsupport::sandbox()) + "/out-" +
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(folder_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder_));
        folder_ += '/';
    }
    platform::RecordingPrompt prompt;
    testsupport::TestServices services{prompt};
    QString folder_;
};

// Another program saves a file at the planned name while the page is read:
// that file stays as it is, and the scan takes the next free number. If the
// scan is then cancelled, the other file is not deleted either.
TEST_F(OutputCommit, AFileThatAppearsDuringTheScanIsNeitherReplacedNorDeleted) {
    // The page is held at the device's gate until the other file is there.
    testsupport::PelorixDevice device;
    const std::string gate = device.configDir() + "/gate";
    device.set("gate", gate);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "finished");
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        std::ofstream(gate).flush();
        store({{"Filetype", 1}, {"Scanmode", 1}, {"Imagequality", 2}}, folder_);
        CJFile page(services.pages);
        const QString theirs = folder_ + "File0001.Tif";
        const bool ran = whileScanning(
            folder_,
            [&](ScanProgressDialog& dialog) {
                writeFile(theirs, "another program's file");
                if (cancel)
                    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
                else
                    std::remove(gate.c_str());
            },
            [&] { page.OnScan(); });
        std::remove(gate.c_str());
        ASSERT_TRUE(ran);
        EXPECT_EQ(readFile(theirs), "another program's file");
        if (cancel) {
            EXPECT_EQ(visible(folder_), QStringList{"File0001.Tif"});
        } else {
            EXPECT_EQ(visible(folder_), (QStringList{"File0001.Tif", "File0002.Tif"}));
            EXPECT_TRUE(readFile(folder_ + "File0002.Tif").startsWith("II*"));
        }
        EXPECT_EQ(hidden(folder_), QStringList());
        EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join('|').toStdString();
        EXPECT_TRUE(page.control(1008)->isEnabled());
    }
}

// Names of up to 255 bytes are what the system takes; every type writes
// them, whatever its writer's temporary files are called.
TEST_F(OutputCommit, EveryTypeWritesANameOfTheLongestLength) {
    // 247 bytes: with "0001.Xxx" the output name has 255.
    const QString name = QString(82, QChar(0x6587)) + "a";
    ASSERT_EQ(name.toUtf8().size(), 247);
    for (const Type& t : kTypes) {
        store({{"Filetype", t.index}, {"Scanmode", 0}, {"Imagequality", 0}}, folder_, name);
        CJFile page(services.pages);
        page.OnScan();
        const QString output = folder_ + name + "0001." + t.ext;
        EXPECT_TRUE(QFileInfo(output).size() > 0) << t.ext;
        EXPECT_EQ(hidden(folder_), QStringList()) << t.ext;
    }
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join('|').toStdString();
}

// Past 9999 each name grows by a digit; when the next one no longer fits in
// a file name, the scan says so instead of failing with a generic message.
TEST_F(OutputCommit, WhenNumberedNamesRunOutTheScanSaysSo) {
    const QString name = QString(82, QChar(0x6587));  // 246 bytes
    for (int n = 1; n <= 9999; ++n)
        writeFile(folder_ + name + QStringLiteral("%1.Tif").arg(n, 4, 10, QLatin1Char('0')), {});
    writeFile(folder_ + name + "10000.Tif", {});
    store({{"Filetype", 1}, {"Scanmode", 1}, {"Imagequality", 0}}, folder_, name);
    CJFile page(services.pages);
    page.OnScan();
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages()[0].contains("的编号文件太多"))
        << prompt.messages()[0].toStdString();
    EXPECT_EQ(QDir(folder_).count(), 10000u + 2);  // with . and ..
    EXPECT_TRUE(page.control(1008)->isEnabled());
}

// A 2 MB file system as the output folder, 600 dpi colour: whatever does not
// fit is reported, naming the file and the cause; nothing partial stays.
TEST_F(OutputCommit, AFullDiskIsReportedForEveryType) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    if (::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", 0, "size=2m,mode=0755") !=
        0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        QString path;
        ~Unmount() { ::umount2(QFile::encodeName(path).constData(), MNT_DETACH); }
    } unmount{folder_};
    int failures = 0;
    for (const Type& t : kTypes) {
        SCOPED_TRACE(t.ext);
        prompt.clear();
        store({{"Filetype", t.index}, {"Scanmode", 0}, {"Imagequality", 6}}, folder_);
        CJFile page(services.pages);
        page.imagingControl().setDeviceOption("test-picture", "Color pattern");
        page.OnScan();
        const QString output = folder_ + "File0001." + t.ext;
        if (QFileInfo::exists(output)) {
            EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join('|').toStdString();
            QFile::remove(output);
        } else {
            ++failures;
            ASSERT_EQ(prompt.messages().size(), 1);
            EXPECT_TRUE(prompt.messages()[0].contains(output))
                << prompt.messages()[0].toStdString();
            // The cause in the interface's language.
            EXPECT_TRUE(prompt.messages()[0].contains(platform::errorText(ENOSPC)))
                << prompt.messages()[0].toStdString();
        }
        EXPECT_EQ(QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                          QDir::NoDotAndDotDot),
                  QStringList());
        EXPECT_TRUE(page.control(1008)->isEnabled());
    }
    // A 600 dpi colour page is 20 MB raw: most types cannot fit.
    EXPECT_GE(failures, 5);
}

// A file system out of inodes fails every new file with "no space" while
// its bytes are free: the cause can only come from the failing write
// itself, and every type names it.
TEST_F(OutputCommit, AWriteFailureNamesTheFailingWritesOwnCause) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    // The root folder and one more: the stage takes the last one.
    if (::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", 0,
                "size=64m,nr_inodes=2,mode=0755") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        QString path;
        ~Unmount() { ::umount2(QFile::encodeName(path).constData(), MNT_DETACH); }
    } unmount{folder_};
    for (const Type& t : kTypes) {
        SCOPED_TRACE(t.ext);
        // The last type's files are gone from the folder, but a writer may
        // still hold one open, and with it the inode this scan's stage needs.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                struct statvfs fs {};
                return ::statvfs(QFile::encodeName(folder_).constData(), &fs) == 0 &&
                       fs.f_ffree >= 1;
            },
            30000));
        prompt.clear();
        store({{"Filetype", t.index}, {"Scanmode", 1}, {"Imagequality", 0}}, folder_);
        CJFile page(services.pages);
        page.OnScan();
        const QString output = folder_ + "File0001." + t.ext;
        EXPECT_FALSE(QFileInfo::exists(output));
        ASSERT_EQ(prompt.messages().size(), 1);
        EXPECT_TRUE(prompt.messages()[0].contains(output)) << prompt.messages()[0].toStdString();
        // In the program's own words: every writer says the failing write's errno.
        EXPECT_TRUE(prompt.messages()[0].contains(platform::errorText(ENOSPC)))
            << prompt.messages()[0].toStdString();
        EXPECT_EQ(QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                          QDir::NoDotAndDotDot),
                  QStringList());
    }
}

// The output folder is renamed while the page is read: the scan cannot be
// put in place (and says so), and its stage goes with it, in the folder's
// new place.
TEST_F(OutputCommit, AFolderRenamedDuringTheScanKeepsNoStage) {
    store({{"Filetype", 1}, {"Scanmode", 1}, {"Imagequality", 4}}, folder_);
    const QString moved = folder_.chopped(1) + "-moved/";
    QDir(moved).removeRecursively();
    CJFile page(services.pages);
    slowDevice(page.imagingControl());
    bool renamed = false;
    ASSERT_TRUE(whileScanning(
        folder_, [&](ScanProgressDialog&) { renamed = QDir().rename(folder_, moved); },
        [&] { page.OnScan(); }));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(hidden(moved), QStringList());
    EXPECT_EQ(visible(moved), QStringList());
    EXPECT_EQ(prompt.messages().size(), 1) << prompt.messages().join('|').toStdString();
    EXPECT_TRUE(page.control(1008)->isEnabled());
    QDir(moved).removeRecursively();
}

// --- Real processes: the scan writer helper runs the File page's Scan. ---

QProcess* startWriter(int scans, bool slow) {
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(HOTKEY_SCAN_WRITER, {QString::number(scans), slow ? "slow" : "normal"});
    EXPECT_TRUE(p->waitForStarted());
    return p;
}

bool finishedCleanly(QProcess* p) {
    return p->waitForFinished(110000) && p->exitStatus() == QProcess::NormalExit &&
           p->exitCode() == 0;
}

// Two instances (two desktop sessions of one user) scan into one folder at
// once: every scan is kept, each under its own number.
TEST_F(OutputCommit, TwoInstancesSharingAFolderKeepEveryScan) {
    store({{"Filetype", 1}, {"Scanmode", 1}, {"Imagequality", 4}}, folder_);
    constexpr int kScans = 5;
    std::unique_ptr<QProcess> a(startWriter(kScans, false)), b(startWriter(kScans, false));
    ASSERT_TRUE(finishedCleanly(a.get()));
    ASSERT_TRUE(finishedCleanly(b.get()));
    QStringList expected;
    for (int n = 1; n <= 2 * kScans; ++n)
        expected << QStringLiteral("File%1.Tif").arg(n, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(visible(folder_), expected);
    for (const QString& name : visible(folder_))
        EXPECT_TRUE(readFile(folder_ + name).startsWith("II*")) << name.toStdString();
    EXPECT_EQ(hidden(folder_), QStringList());
}

// A scan killed outright leaves nothing that stays: what it had begun is
// gone by the end of the next scan into the folder.
TEST_F(OutputCommit, AKilledScanLeavesNothingBehindForLong) {
    store({{"Filetype", 1}, {"Scanmode", 0}, {"Imagequality", 4}}, folder_);
    std::unique_ptr<QProcess> killed(startWriter(1, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hidden(folder_).isEmpty(); }, 60000));
    ::kill(static_cast<pid_t>(killed->processId()), SIGKILL);
    ASSERT_TRUE(killed->waitForFinished(30000));
    EXPECT_EQ(visible(folder_), QStringList());

    std::unique_ptr<QProcess> next(startWriter(1, false));
    ASSERT_TRUE(finishedCleanly(next.get()));
    EXPECT_EQ(visible(folder_), QStringList{"File0001.Tif"});
    EXPECT_EQ(hidden(folder_), QStringList());
}

}  // namespace
