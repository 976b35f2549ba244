/*
 * Each test drives the panel from start to finish against the simulated device. It writes settings
 * into the program's stored sections with store or storeText, presses a panel button with click,
 * and then checks the results with outside tools such as ImageMagick identify, file, qpdf and
 * pdftoppm. It also checks the calls the stub programs recorded and the messages the recording
 * prompt holds. A setting stays stored until it is overwritten, so a later store that names fewer
 * values keeps the earlier ones. After a scan, most tests also require that nothing beyond the
 * expected outputs is left in the Pelorix folder or in the private temporary folder.
 */
#include "../profiles/StubCalls.h"

#include "PanelFixture.h"
#include "Sandbox.h"
#include "Workers.h"
#include "delivery/CWordDocument.h"
#include "panel/CJSmartPanel.h"
#include "platform/CRegSettings.h"
#include "platform/ErrorText.h"
#include "platform/Folders.h"
#include "platform/RecordingPrompt.h"
#include "profiles/PanelFactories.h"
#include "profiles/ProfileRunners.h"
#include "profiles/ScanProgress.h"
#include "widgets/CSkinButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <signal.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <memory>

namespace {

// These are the control identifiers that click() presses and panel->control() looks up. The
// section a button reads is not named after it: the Application section configures kPanelApp1 and
// the Application1 section configures kPanelApp2, as the application tests store them.
constexpr int kPanelFile = 1007, kPanelApp1 = 1012, kPanelApp2 = 1058;

// The trailing slash is included so tests can append file names directly; chopped(1) gives the
// bare folder, as the desktop opener receives it.
QString pelorix() {
    return platform::folders::documents() + "/Pelorix/";
}

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
};

// Only standard output is collected. A tool that crashed, or one still running after ms (60 s by
// default), gives exitCode -1. On timeout out also stays empty, so checks on the output fail
// instead of hanging.
ToolRun run(const QString& program, const QStringList& args, int ms = 60000) {
    QProcess p;
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(ms)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    return r;
}

// Each name is written as a DWORD into the program's per-user section. The value is cast to 32-bit
// unsigned, and every value passed here is non-negative. Each call opens its own settings object
// and writes only the names it is given.
void store(const QString& section, std::initializer_list<std::pair<const char*, int>> values) {
    platform::LogPromptService quiet;
    CRegSettings reg(quiet);
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", section);
    for (const auto& [name, value] : values)
        reg.WriteDword(QString::fromLatin1(name), static_cast<std::uint32_t>(value));
}

void storeText(const QString& section, const char* name, const QString& value) {
    platform::LogPromptService quiet;
    CRegSettings reg(quiet);
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", section);
    reg.WriteString(QString::fromLatin1(name), value);
}

// Files left in a folder, without the outputs the test expects.
QStringList leftovers(const QString& folder, const QStringList& outputs = {}) {
    // Folders count too, so a blocking directory or a stray subfolder shows up. removeAll drops
    // every entry equal to an expected name, so an empty result means the folder holds only those
    // outputs.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& o : outputs) names.removeAll(o);
    return names;
}

class ProfileScanE2E : public testsupport::PanelFixture {
  protected:
    // The Pelorix folder is cleared so every test starts its numbering at 0001. The stubs are put
    // in place before the fixture's own set-up creates the panel.
    void SetUp() override {
        QDir(pelorix()).removeRecursively();
        stubcalls::useStubsOnPath();
        PanelFixture::SetUp();
    }

    // Empty when the platform reports no private temporary folder.
    QString temporaryFolder() const { return platform::folders::temporary().value_or(""); }
};

// Every type the File profile writes, read back by a tool nobody here wrote.
TEST_F(ProfileScanE2E, FileWritesEveryTypeToTheNextFreeName) {
    // There is one row per Filetype index, and exactly one of identifyAs and magic is set; that
    // choice decides whether identify or file(1) checks the output.
    struct Type {
        int index;
        const char* ext;
        const char* identifyAs;  // ImageMagick's format name, or null
        const char* magic;       // what file(1) says, or null
    };
    const Type types[] = {
        {0, "Bmp", "BMP", nullptr},
        {1, "Tif", "TIFF", nullptr},
        {2, "Jpg", "JPEG", nullptr},
        {3, "Gif", "GIF", nullptr},
        {4, "Pcx", "PCX", nullptr},
        {5, "Tga", "TGA", nullptr},
        {6, "Png", "PNG", nullptr},
        {7, "Wmf", nullptr, "Windows metafile"},
        {8, "Emf", nullptr, "Windows Enhanced Metafile"},
    };
    QStringList outputs;
    for (const auto& t : types) {
        // Imagequality 0 with Scanmode 0 keeps each scan at the first listed resolution in colour.
        // Each extension is numbered on its own, so every type's first file is File0001.
        store("File", {{"Filetype", t.index}, {"Imagequality", 0}, {"Scanmode", 0}});
        click(kPanelFile);
        const QString name = QStringLiteral("File0001.%1").arg(t.ext);
        const QString path = pelorix() + name;
        ASSERT_TRUE(QFileInfo::exists(path)) << t.ext;
        outputs << name;
        if (t.identifyAs) {
            const ToolRun r = run("identify", {"-format", "%m %w %h", path});
            EXPECT_EQ(r.exitCode, 0) << t.ext;
            EXPECT_TRUE(r.out.startsWith(t.identifyAs)) << t.ext << ": " << r.out.constData();
        } else {
            const ToolRun r = run("file", {"-b", path});
            EXPECT_TRUE(r.out.contains(t.magic)) << t.ext << ": " << r.out.constData();
        }
        // outputs grows with every row, so files from earlier rows are expected as well; anything
        // else in either folder fails the row.
        EXPECT_EQ(leftovers(pelorix(), outputs), QStringList()) << t.ext;
        EXPECT_EQ(leftovers(temporaryFolder()), QStringList()) << t.ext;
    }
    // The next scan of a type takes the next number; at 150 dpi the page is
    // large enough to be compressed while it arrives.
    store("File", {{"Filetype", 2}, {"Imagequality", 2}});
    // Scanmode stays 0 from the loop because store writes only the values it is given.
    // Imagequality 2 is 150 dpi, and being the second JPEG, the file takes the number 0002.
    click(kPanelFile);
    // Decoded to the end: a damaged JPEG is an error here.
    const ToolRun jpeg =
        run("identify", {"-regard-warnings", "-format", "%m %w %#", pelorix() + "File0002.Jpg"});
    // -regard-warnings makes identify exit non-zero on decoder warnings, so a truncated stream
    // fails here.
    EXPECT_EQ(jpeg.exitCode, 0);
    // 1240 is A4's width of about 8.27 inches at 150 dpi. The trailing space stops a longer width
    // beginning with 1240 from matching.
    EXPECT_TRUE(jpeg.out.startsWith("JPEG 1240 ")) << jpeg.out.constData();
    EXPECT_EQ(leftovers(temporaryFolder()), QStringList());
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join("|").toStdString();
}

// The longest name the name field takes (82 Chinese characters and a
// letter, 247 bytes) writes its file in every type: the output name is 255
// bytes, the longest the system takes.
TEST_F(ProfileScanE2E, TheLongestNameTheFieldTakesWritesEveryType) {
    // Each of the 82 characters takes 3 bytes in UTF-8, so 246 bytes plus the letter make 247.
    // Appending 0001. and a three-letter extension adds 8 bytes, giving 255.
    const QString name = QString(82, QChar(0x6587)) + "a";
    storeText("File", "Filename", name);
    const char* extensions[] = {"Bmp", "Tif", "Jpg", "Gif", "Pcx",
                                "Tga", "Png", "Wmf", "Emf", "Pdf"};
    // Indices 0 to 9 match the extension list in order, so index 9 writes the PDF.
    for (int index = 0; index < 10; ++index) {
        store("File", {{"Filetype", index}, {"Imagequality", 0}, {"Scanmode", 0}});
        click(kPanelFile);
        const QString output = name + QStringLiteral("0001.") + extensions[index];
        EXPECT_TRUE(QFileInfo::exists(pelorix() + output)) << extensions[index];
        EXPECT_EQ(leftovers(pelorix(), {output}), QStringList()) << extensions[index];
        // Removing each output keeps the next type's leftovers check down to its own file.
        QFile::remove(pelorix() + output);
    }
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join("|").toStdString();
}

TEST_F(ProfileScanE2E, FileWritesPdfInEveryScanMode) {
    // Colour, grey and black and white each have their own form.
    const char* forms[] = {"[ /PDF /ImageC  ]", "[ /PDF /ImageC /ImageI  ]", "[ /PDF /ImageB  ]"};
    // All three modes write PDFs, which share one number sequence.
    for (int mode : {0, 1, 2}) {
        // 150 dpi: a colour page's JPEG is then compressed while it arrives.
        store("File", {{"Filetype", 9}, {"Imagequality", 2}, {"Scanmode", mode}});
        click(kPanelFile);
        // With four-digit zero padding, mode 0 writes File0001.Pdf and mode 2 writes File0003.Pdf.
        const QString path =
            pelorix() + QStringLiteral("File%1.Pdf").arg(mode + 1, 4, 10, QChar('0'));
        ASSERT_TRUE(QFileInfo::exists(path)) << mode;
        // qpdf --check confirms the structure. The raw search that follows needs the exact bytes
        // of forms[mode], spacing included.
        EXPECT_EQ(run("qpdf", {"--check", path}).exitCode, 0) << mode;
        QFile pdf(path);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.readAll().contains(forms[mode])) << mode;
        const QString png = QString::fromStdString(testsupport::sandbox()) + "/page";
        // -singlefile writes page.png with no page suffix. At 10 dpi the render is tiny, and a
        // non-empty file shows that the page decodes.
        EXPECT_EQ(run("pdftoppm", {"-r", "10", "-png", "-singlefile", path, png}).exitCode, 0);
        EXPECT_GT(QFileInfo(png + ".png").size(), 0) << mode;
        EXPECT_EQ(leftovers(temporaryFolder()), QStringList()) << mode;
    }
}

TEST_F(ProfileScanE2E, FileWritesAWordDocumentHoldingThePicture) {
    if (!CWordDocument::isAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
    store("File", {{"Filetype", 10}, {"Imagequality", 0}, {"Scanmode", 0}});
    click(kPanelFile);
    const QString path = pelorix() + "File0001.Doc";
    ASSERT_TRUE(QFileInfo::exists(path));
    // This is how file(1) reports the compound-document container of a .doc.
    EXPECT_TRUE(run("file", {"-b", path}).out.contains("Composite Document File V2"));
    QFile doc(path);
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QByteArray bytes = doc.readAll();
    // The JPEG itself is inside, not a link to the deleted picture.
    const qsizetype start = bytes.indexOf(QByteArray("\xFF\xD8\xFF", 3));
    ASSERT_GE(start, 0);
    // The end marker is searched for only after the start marker, so the FF D9 that closes this
    // stream is the one taken.
    const qsizetype end = bytes.indexOf(QByteArray("\xFF\xD9", 2), start);
    ASSERT_GT(end, start);
    // That JPEG is the scan: an A4 page at 50 dpi.
    const QString picture = QString::fromStdString(testsupport::sandbox()) + "/inside.jpg";
    QFile out(picture);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // end + 2 keeps both end-marker bytes, so the extracted stream is a complete JPEG.
    out.write(bytes.mid(start, end + 2 - start));
    out.close();
    // Imagequality 0 is 50 dpi here: 8.27 inches gives 413 columns, and the prefix 58 accepts a
    // height beginning 58, as 11.69 inches (about 585) does.
    EXPECT_TRUE(run("identify", {"-format", "%m %w %h", picture}).out.startsWith("JPEG 413 58"));
    EXPECT_EQ(leftovers(pelorix(), {"File0001.Doc"}), QStringList());
    EXPECT_EQ(leftovers(temporaryFolder()), QStringList());
}

TEST_F(ProfileScanE2E, FileOpensTheOutputFolderWhenAsked) {
    stubcalls::clear("xdg-open");
    // OpenFolder 1 asks for the output folder to be shown after the scan. The folder is passed
    // without its trailing slash.
    store("File", {{"Filetype", 6}, {"Imagequality", 0}, {"OpenFolder", 1}});
    click(kPanelFile);
    const auto calls = stubcalls::waitForCalls("xdg-open", 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, QStringList({pelorix().chopped(1)}));
}

TEST_F(ProfileScanE2E, AFolderThatCannotBeOpenedIsReportedAndTheFileStays) {
    store("File", {{"Filetype", 0}, {"Imagequality", 0}, {"OpenFolder", 1}});
    // PATH is replaced only around the press and is restored right after it, so the rest of the
    // test finds its programs again.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent-bin");  // no xdg-open anywhere
    click(kPanelFile);
    qputenv("PATH", path);
    // Told once the open has failed, after the scan.
    (void)QTest::qWaitFor([&] { return !prompt.messages().isEmpty(); }, 60000);
    // The result of qWaitFor is ignored; if no message arrived within 60 s, this check fails
    // instead. The scanned file stays even though the open failed.
    EXPECT_EQ(prompt.messages(), QStringList({QStringLiteral("对不起，打开文件错误!")}));
    EXPECT_TRUE(QFileInfo::exists(pelorix() + "File0001.Bmp"));
}

TEST_F(ProfileScanE2E, ApplicationsWriteTheirFileAndStartTheLinkedApplication) {
    const QString stub = stubcalls::fixturesBin() + "/linked-app";
    // Both sections point at the same recording stub, so each launch's arguments can be read back.
    storeText("Application", "Linkpath", stub);
    storeText("Application1", "Linkpath", stub);
    store("Application", {{"Imagequality", 0}});
    store("Application1", {{"Imagequality", 0}});
    stubcalls::clear("linked-app");

    // The Application section drives this button, whose files are named Application1…; the
    // Application1 section drives the next one, whose files are named Application2….
    click(kPanelApp1);
    click(kPanelApp2);
    ASSERT_TRUE(QFileInfo::exists(pelorix() + "Application10001.Jpg"));
    ASSERT_TRUE(QFileInfo::exists(pelorix() + "Application20001.Jpg"));
    EXPECT_EQ(run("identify", {"-format", "%m", pelorix() + "Application20001.Jpg"}).out, "JPEG");
    const auto calls = stubcalls::waitForCalls("linked-app", 2);
    ASSERT_EQ(calls.size(), 2u);
    // Each started detached: either may run first.
    QStringList started = calls[0].arguments + calls[1].arguments;
    // Sorting the combined arguments makes the check independent of which detached launch ran
    // first.
    started.sort();
    EXPECT_EQ(started, QStringList({pelorix() + "Application10001.Jpg",
                                    pelorix() + "Application20001.Jpg"}));
    EXPECT_EQ(leftovers(pelorix(), {"Application10001.Jpg", "Application20001.Jpg"}),
              QStringList());
    EXPECT_EQ(leftovers(temporaryFolder()), QStringList());
}

// With nothing stored, Application 2 writes Application20001.Jpg and hands
// it to the desktop's own opener.
TEST_F(ProfileScanE2E, DefaultLinkOpensTheFileWithTheDesktop) {
    stubcalls::clear("xdg-open");
    // Only Imagequality is stored, so this button has no Linkpath and the file goes to the
    // desktop's opener.
    store("Application1", {{"Imagequality", 0}});
    click(kPanelApp2);
    const QString out = pelorix() + "Application20001.Jpg";
    ASSERT_TRUE(QFileInfo::exists(out));
    const auto calls = stubcalls::waitForCalls("xdg-open", 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, QStringList({out}));
}

// Application 1 converts through the documents folder, Application 2 through
// the private temporary folder: blocking one place stops only one of them.
TEST_F(ProfileScanE2E, ApplicationsConvertThroughTheirOwnTemporaryFile) {
    storeText("Application", "Linkpath", "");
    storeText("Application1", "Linkpath", "");
    store("Application", {{"Imagequality", 0}});
    store("Application1", {{"Imagequality", 0}});
    // A folder named TempFile001.bmp in the temporary folder occupies the name Application 2
    // converts through, so only its output is missing. Application 1 goes through the Pelorix
    // folder and writes 10001.
    ASSERT_TRUE(QDir().mkpath(temporaryFolder() + "/TempFile001.bmp"));
    click(kPanelApp1);
    click(kPanelApp2);
    EXPECT_TRUE(QFileInfo::exists(pelorix() + "Application10001.Jpg"));
    EXPECT_FALSE(QFileInfo::exists(pelorix() + "Application20001.Jpg"));
    QDir(temporaryFolder() + "/TempFile001.bmp").removeRecursively();

    // Now the Pelorix folder is blocked instead. Application 1's second file, 10002, is not
    // written, while Application 2 writes its first file, 20001, because its earlier attempt left
    // nothing.
    ASSERT_TRUE(QDir().mkpath(pelorix() + "TempFile001.bmp"));
    click(kPanelApp1);
    click(kPanelApp2);
    EXPECT_FALSE(QFileInfo::exists(pelorix() + "Application10002.Jpg"));
    EXPECT_TRUE(QFileInfo::exists(pelorix() + "Application20001.Jpg"));
    // Each blocking folder is removed after its round so that later checks see clean folders.
    QDir(pelorix() + "TempFile001.bmp").removeRecursively();
    EXPECT_EQ(leftovers(temporaryFolder()), QStringList());
}

TEST_F(ProfileScanE2E, AnOutputThatCannotBeCreatedScansNothing) {
    store("File", {{"Filetype", 2}, {"Imagequality", 0}});
    // /proc accepts no new folders, so the offer to create this one cannot succeed.
    storeText("File", "Filepath", "/proc/no-such-place/");
    click(kPanelFile);
    // Offered to be created (it cannot be), then the page's words with the
    // folder and the cause.
    ASSERT_EQ(prompt.messages().size(), 2) << prompt.messages().join('|').toStdString();
    EXPECT_EQ(prompt.messages()[0], QStringLiteral("/proc/no-such-place 不存在,是否要创建?"));
    EXPECT_TRUE(
        prompt.messages()[1].startsWith(QStringLiteral("无法打开文件或无权访问文件,请检查!\n")))
        << prompt.messages()[1].toStdString();
    EXPECT_TRUE(prompt.messages()[1].contains("/proc/no-such-place"))
        << prompt.messages()[1].toStdString();
    EXPECT_TRUE(prompt.messages()[1].contains(platform::errorText(ENOENT)))
        << prompt.messages()[1].toStdString();
    EXPECT_EQ(leftovers(temporaryFolder()), QStringList());
    // The panel is ready for the next press.
    EXPECT_FALSE(panel->isFunctionRunning());
    EXPECT_TRUE(panel->control(kPanelFile)->isEnabled());
}

}  // namespace

// A scan worker killed in the middle of a page: the device's failure under
// the device's name, no file, nothing in the temporary folder, and the next
// click scans as ever.
TEST_F(ProfileScanE2E, AWorkerKilledMidPageIsADeviceFailure) {
    // Filetype 2 writes a JPEG, so the press after the kill is expected to produce File0001.Jpg.
    store("File", {{"Filetype", 2}});
    // The fixture's SANE configuration folder is copied into the sandbox with a slowed test
    // backend, and SANE_CONFIG_DIR points at the copy only for the first press.
    const QByteArray fixture = qgetenv("SANE_CONFIG_DIR");
    const QString slow = QString::fromStdString(testsupport::sandbox()) + "/sane-slow";
    QDir().mkpath(slow);
    // Earlier copies are removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(slow + "/dll.conf");
    QFile::remove(slow + "/test.conf");
    QFile::copy(QString::fromUtf8(fixture) + "/dll.conf", slow + "/dll.conf");
    QFile conf(QString::fromUtf8(fixture) + "/test.conf");
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    // Each replace matches the fixture's exact default line, so the fixture must keep those
    // defaults for the page to slow down. A delay of 200000 µs is 200 ms, so 4096 bytes every 200
    // ms is about 20 KB a second.
    QFile slowConf(slow + "/test.conf");
    ASSERT_TRUE(slowConf.open(QIODevice::WriteOnly));
    // A page that takes minutes: 4 KB a read, 200 ms a read.
    slowConf.write(conf.readAll()
                       .replace("read-limit false", "read-limit true")
                       .replace("read-limit-size 1", "read-limit-size 4096")
                       .replace("read-delay false", "read-delay true")
                       .replace("read-delay-duration 1000", "read-delay-duration 200000"));
    slowConf.close();
    qputenv("SANE_CONFIG_DIR", slow.toUtf8());

    bool killed = false;
    // The timer fires from the event loop while the press is handled, looking every 10 ms for a
    // progress dialog that shows a percentage.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<profiles::ScanProgressDialog*>(w);
            // Once the page has begun to arrive.
            if (!dialog || !dialog->isVisible() || dialog->percent() < 0) continue;
            const auto workers = testsupport::scanWorkers();
            // The kill waits until exactly one worker exists, so the target is unambiguous. The
            // timer stops right after, so the kill happens only once.
            if (workers.size() != 1) continue;
            ::kill(workers[0], SIGKILL);
            killed = true;
            poll.stop();
        }
    });
    poll.start();
    click(kPanelFile);
    qputenv("SANE_CONFIG_DIR", fixture);
    // A false value here means progress never showed while the press ran.
    EXPECT_TRUE(killed);
    ASSERT_EQ(prompt.records().size(), 1u);
    EXPECT_EQ(prompt.records()[0].caption, "Noname frontend-tester");
    // In the user's language.
    EXPECT_EQ(prompt.records()[0].text,
              QCoreApplication::translate("UserText",
                                          "The scanner's driver ended unexpectedly (signal %1).")
                  .arg("SIGKILL (9)"));
    EXPECT_EQ(prompt.records()[0].icon, platform::PromptIcon::Stop);
    // The killed scan left no partial output, no temporary file and no running worker.
    EXPECT_EQ(leftovers(pelorix()), QStringList());
    EXPECT_EQ(leftovers(temporaryFolder()), QStringList());
    EXPECT_TRUE(testsupport::scanWorkers().empty());

    // With SANE_CONFIG_DIR restored, the second press scans normally. Numbering starts again at
    // 0001 because the failed scan wrote nothing.
    prompt.clear();
    click(kPanelFile);
    EXPECT_TRUE(QFileInfo::exists(pelorix() + "File0001.Jpg"));
    EXPECT_TRUE(prompt.records().empty());
}
