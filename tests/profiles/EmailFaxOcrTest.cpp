// The Email, Fax and OCR profiles end to end: a click on the panel runs the
// hidden page against the SANE test device, and stand-ins for the mail
// client, the fax sending program and the recognition program record how
// they were started.

#include "PanelFixture.h"
#include "SandboxQt.h"
#include "StoredSettings.h"
#include "panel/CJSmartPanel.h"
#include "platform/ErrorText.h"
#include "platform/Folders.h"
#include "platform/RecordingPrompt.h"
#include "profiles/CJEmail.h"
#include "profiles/CJFax.h"
#include "profiles/CJOcr.h"
#include "profiles/PanelFactories.h"
#include "profiles/ProfileRunners.h"
#include "widgets/CSkinButton.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <cmath>
#include <memory>

namespace {

constexpr int kPanelFax = 1013, kPanelEmail = 1014, kPanelOcr = 1015;

const QString kNoMail = QStringLiteral("请安装邮件客户端软件");
const QString kSendFailed = QStringLiteral("发送传真失败！");
const QString kNoOcr = QStringLiteral("请安装Ocr软件");
const QString kNoFaxProgram = QStringLiteral("扫描图像已保存为 Fax0001.Bmp，但无法发送传真");

using testsupport::qt::sandboxPath;

QString pelorix() {
    return platform::folders::documents() + "/Pelorix/";
}

QString temporaryFolder() {
    return platform::folders::temporary().value_or(QString());
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// One start of a stand-in program: its arguments and the notes its script
// added (for example whether the handed file existed at that moment).
struct Call {
    QStringList arguments;
    QStringList notes;
};

// A stand-in for an outside program at path. It appends its arguments to
// log ("ARG:" lines), runs extra (shell lines that may add "NOTE:" lines to
// "$LOG" or end the script), then writes "END".
void writeStub(const QString& path, const QString& log, const QString& extra = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("#!/bin/sh\nLOG='%1'\n"
                           "for a in \"$@\"; do printf 'ARG:%s\\n' \"$a\" >> \"$LOG\"; done\n"
                           "%2\nprintf 'END\\n' >> \"$LOG\"\n")
                .arg(log, extra)
                .toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

std::vector<Call> calls(const QString& log) {
    std::vector<Call> out;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) return out;
    Call current;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.startsWith("ARG:")) {
            current.arguments << line.mid(4);
        } else if (line.startsWith("NOTE:")) {
            current.notes << line.mid(5);
        } else if (line == "END") {
            out.push_back(current);
            current = Call();
        }
    }
    return out;
}

// For programs started without waiting for them.
std::vector<Call> waitForCalls(const QString& log, std::size_t count) {
    (void)QTest::qWaitFor([&] { return calls(log).size() >= count; }, 30000);
    return calls(log);
}

void store(const QString& section, std::initializer_list<std::pair<const char*, int>> values) {
    for (const auto& [name, value] : values)
        testsupport::storeDword(section, QString::fromLatin1(name),
                                static_cast<std::uint32_t>(value));
}

void storeText(const QString& section, const char* name, const QString& value) {
    testsupport::storeString(section, QString::fromLatin1(name), value);
}

int storedDword(const QString& section, const char* name) {
    return static_cast<int>(testsupport::storedDword(section, QString::fromLatin1(name),
                                                     static_cast<std::uint32_t>(-99)));
}

void registerApp(const QString& program, const QString& path) {
    const QString dir = qEnvironmentVariable("XDG_CONFIG_DIRS").split(':').first() + "/Q9X3";
    QDir().mkpath(dir);
    QFile f(dir + "/AppPaths.reg");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QString text = QStringLiteral(
                       "Windows Registry Editor Version 5.00\n\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
                       "App Paths\\%1]\n")
                       .arg(program);
    if (!path.isEmpty()) text += QStringLiteral("@=\"%1\"\n").arg(path);
    f.write(text.toUtf8());
}

struct BmpHeader {
    bool valid = false;
    int width = 0, height = 0, bits = 0, xDpi = 0, yDpi = 0;
};

BmpHeader readBmpHeader(const QString& path) {
    QFile f(path);
    BmpHeader h;
    if (!f.open(QIODevice::ReadOnly)) return h;
    const QByteArray b = f.read(54);
    if (b.size() < 54 || !b.startsWith("BM")) return h;
    auto s32 = [&b](int at) {
        return static_cast<std::int32_t>(
            static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
            static_cast<std::uint8_t>(b[at + 2]) << 16 |
            static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24);
    };
    auto dpi = [](std::int32_t ppm) { return static_cast<int>(std::lround(ppm * 0.0254)); };
    h.valid = true;
    h.width = s32(18);
    h.height = std::abs(s32(22));
    h.bits = s32(28) & 0xFFFF;
    h.xDpi = dpi(s32(38));
    h.yDpi = dpi(s32(42));
    return h;
}

QByteArray head(const QString& path, int n) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

class ProfilePagesE2E : public testsupport::PanelFixture {
  protected:
    void SetUp() override {
        savedPath_ = qgetenv("PATH");
        QDir(platform::folders::documents()).removeRecursively();
        QDir().mkpath(platform::folders::documents());
        QDir(temporaryFolder()).removeRecursively();
        QDir(platform::folders::data()).removeRecursively();
        QDir(sandboxPath("stubs")).removeRecursively();
        QDir(sandboxPath("logs")).removeRecursively();
        QDir().mkpath(sandboxPath("logs"));
        QDir().mkpath(sandboxPath("stubs"));
        for (const QString& f : platform::folders::appPathsFiles()) QFile::remove(f);
        // The stand-ins come first; the system's own programs stay reachable.
        qputenv("PATH", sandboxPath("stubs").toUtf8() + ":" + savedPath_);
        PanelFixture::SetUp();
    }
    void TearDown() override {
        PanelFixture::TearDown();
        qputenv("PATH", savedPath_);
    }

    // Only the stand-ins: none of the system's own programs is found.
    void onlyStubsOnPath() { qputenv("PATH", sandboxPath("stubs").toUtf8()); }

    // A click whose function has ended when the click returns.
    void click(int id) {
        PanelFixture::click(id);
        ASSERT_FALSE(panel->isFunctionRunning());
    }

    QString log(const char* name) const {
        return sandboxPath(QStringLiteral("logs/%1.log").arg(name));
    }

    QByteArray savedPath_;
};

// ---------------------------------------------------------------- Email

// The mail hand-off stand-in notes whether the attachment is on disk while
// the compose window would be open.
const QString kNoteAttachment = QStringLiteral(
    "[ \"$1\" = --attach ] && [ -s \"$2\" ] && printf 'NOTE:present\\n' >> \"$LOG\"");

// A mail client the desktop hands mailto: links to, as xdg-mime reports it.
void installMailClient() {
    const QString apps = qEnvironmentVariable("XDG_DATA_HOME") + "/applications";
    QDir().mkpath(apps);
    QFile entry(apps + "/test-mail.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    entry.write(
        "[Desktop Entry]\nType=Application\nName=Mail\nExec=true %u\n"
        "MimeType=x-scheme-handler/mailto;\n");
    QFile list(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write("[Default Applications]\nx-scheme-handler/mailto=test-mail.desktop\n");
}

TEST_F(ProfilePagesE2E, EmailHandsExactlyTheNewFileToTheMailClient) {
    installMailClient();
    writeStub(sandboxPath("stubs/xdg-email"), log("xdg-email"), kNoteAttachment);
    store("Email", {{"Imagequality", 0}});
    click(kPanelEmail);
    click(kPanelEmail);
    store("Email", {{"Filetype", 7}});
    click(kPanelEmail);

    const QStringList outputs{"Email0001.Jpg", "Email0001.Wmf", "Email0002.Jpg"};
    EXPECT_EQ(filesIn(pelorix()), outputs);
    const auto c = waitForCalls(log("xdg-email"), 3);
    ASSERT_EQ(c.size(), 3u);
    const QStringList sent{"Email0001.Jpg", "Email0002.Jpg", "Email0001.Wmf"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c[i].arguments, QStringList({"--attach", pelorix() + sent[i]})) << i;
        EXPECT_EQ(c[i].notes, QStringList({"present"})) << i;
    }
    EXPECT_EQ(head(pelorix() + "Email0001.Jpg", 3), QByteArray("\xFF\xD8\xFF"));
    EXPECT_EQ(head(pelorix() + "Email0001.Wmf", 4), QByteArray("\xD7\xCD\xC6\x9A", 4));
    EXPECT_EQ(filesIn(temporaryFolder()), QStringList());
    EXPECT_EQ(prompt.messages(), QStringList());
}

// The type Pdf, after the older nine: a single scan in each mode is one PDF
// page, handed on alone, with no temporary file left behind.
TEST_F(ProfilePagesE2E, EmailPdfIsOnePdfPageInEachMode) {
    installMailClient();
    writeStub(sandboxPath("stubs/xdg-email"), log("xdg-email"), kNoteAttachment);
    for (int mode : {0, 1, 2}) {
        store("Email", {{"Imagequality", 0}, {"Filetype", 9}, {"Scanmode", mode}});
        click(kPanelEmail);
    }
    const QStringList outputs{"Email0001.Pdf", "Email0002.Pdf", "Email0003.Pdf"};
    EXPECT_EQ(filesIn(pelorix()), outputs);
    const auto c = waitForCalls(log("xdg-email"), 3);
    ASSERT_EQ(c.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c[i].arguments, QStringList({"--attach", pelorix() + outputs[i]})) << i;
        EXPECT_EQ(head(pelorix() + outputs[i], 5), QByteArray("%PDF-")) << i;
    }
    EXPECT_EQ(filesIn(temporaryFolder()), QStringList());
    EXPECT_EQ(prompt.messages(), QStringList());
}

TEST_F(ProfilePagesE2E, EmailWithoutAMailClientOnlySaysSo) {
    onlyStubsOnPath();
    click(kPanelEmail);
    EXPECT_EQ(prompt.messages(), QStringList({kNoMail}));
    EXPECT_EQ(filesIn(pelorix()), QStringList());
    // Not even the settings were stored.
    EXPECT_EQ(storedDword("Email", "Scanmode"), -99);
    EXPECT_TRUE(panel->control(kPanelEmail)->isEnabled());
}

// A registered mail program passes the check; without the hand-off program
// the message cannot be handed on, which is silent, and the file stays.
TEST_F(ProfilePagesE2E, EmailRegistrationPassesTheCheck) {
    onlyStubsOnPath();
    registerApp("OUTLOOK.exe", {});
    store("Email", {{"Imagequality", 0}, {"Filetype", 6}});
    click(kPanelEmail);
    EXPECT_EQ(prompt.messages(), QStringList());
    EXPECT_EQ(filesIn(pelorix()), QStringList({"Email0001.Png"}));
}

TEST_F(ProfilePagesE2E, AFailedOrCancelledHandOffLeavesTheFileAndShowsNothing) {
    const struct {
        const char* how;
        const char* script;
    } cases[] = {
        {"fails", "printf 'END\\n' >> \"$LOG\"; exit 3"},
        {"is cancelled", "printf 'END\\n' >> \"$LOG\"; kill -TERM $$"},
    };
    installMailClient();
    store("Email", {{"Imagequality", 0}});
    int n = 0;
    for (const auto& c : cases) {
        QFile::remove(log("xdg-email"));
        writeStub(sandboxPath("stubs/xdg-email"), log("xdg-email"), c.script);
        click(kPanelEmail);
        ++n;
        const QString name = QStringLiteral("Email%1.Jpg").arg(n, 4, 10, QChar('0'));
        EXPECT_GT(QFileInfo(pelorix() + name).size(), 0) << c.how;
        ASSERT_EQ(waitForCalls(log("xdg-email"), 1).size(), 1u) << c.how;
        EXPECT_EQ(calls(log("xdg-email"))[0].arguments.last(), pelorix() + name) << c.how;
        EXPECT_EQ(filesIn(temporaryFolder()), QStringList()) << c.how;
    }
    EXPECT_EQ(prompt.messages(), QStringList());
    EXPECT_TRUE(panel->control(kPanelEmail)->isEnabled());
}

// ---------------------------------------------------------------- Fax

TEST_F(ProfilePagesE2E, FaxKeepsTheScanAndPlacesTheFaxPicture) {
    const CJFax::Places fixed = CJFax::places();
    // The stand-in keeps what it found at the fixed place when it started.
    writeStub(fixed.program, log("SendFax"),
              QStringLiteral("cp \"%1\" '%2' && printf 'NOTE:picture\\n' >> \"$LOG\"")
                  .arg(fixed.picture, sandboxPath("logs/seen.bmp")));
    ASSERT_FALSE(QFileInfo::exists(fixed.pictureFolder));
    // Whatever the stored indices, the scan is black and white at 200 dpi.
    store("Fax", {{"Scanmode", 2}, {"Imagequality", 6}, {"Filetype", 1}});
    click(kPanelFax);

    auto c = waitForCalls(log("SendFax"), 1);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].arguments, QStringList());
    EXPECT_EQ(c[0].notes, QStringList({"picture"}));
    for (const QString& path :
         {pelorix() + "Fax0001.Bmp", fixed.picture, sandboxPath("logs/seen.bmp")}) {
        const BmpHeader h = readBmpHeader(path);
        ASSERT_TRUE(h.valid) << path.toStdString();
        EXPECT_EQ(h.bits, 1) << path.toStdString();
        EXPECT_EQ(h.xDpi, 200) << path.toStdString();
        EXPECT_EQ(h.yDpi, 200) << path.toStdString();
        // A4 at 200 dpi.
        EXPECT_NEAR(h.width, 1654, 2) << path.toStdString();
        EXPECT_NEAR(h.height, 2339, 2) << path.toStdString();
    }

    // The next scan replaces the picture and adds the next numbered file.
    QFile::remove(sandboxPath("logs/seen.bmp"));
    {
        QFile old(fixed.picture);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("an earlier picture");
    }
    click(kPanelFax);
    c = waitForCalls(log("SendFax"), 2);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[1].arguments, QStringList());
    EXPECT_EQ(readBmpHeader(fixed.picture).bits, 1);
    EXPECT_EQ(readBmpHeader(sandboxPath("logs/seen.bmp")).bits, 1);
    EXPECT_EQ(filesIn(pelorix()), QStringList({"Fax0001.Bmp", "Fax0002.Bmp"}));
    EXPECT_EQ(prompt.messages(), QStringList());
    // The stored indices are kept as they were.
    EXPECT_EQ(storedDword("Fax", "Imagequality"), -1);
    EXPECT_EQ(storedDword("Fax", "LevelNum"), -99);
}

TEST_F(ProfilePagesE2E, FaxReportsWhatWentWrong) {
    const CJFax::Places fixed = CJFax::places();
    const struct {
        const char* what;
        std::function<void()> prepare;
        QStringList messages;
        QStringList files;
        bool picture;
    } cases[] = {
        {"no fax program",
         [&] { QDir().mkpath(fixed.programFolder); },
         {kNoFaxProgram},
         {"Fax0001.Bmp"},
         true},
        {"a fax program that fails",
         [&] { writeStub(fixed.program, log("Failing"), "exit 1"); },
         {kSendFailed},
         {"Fax0001.Bmp"},
         true},
        {"a fax program that cannot run",
         [&] {
             writeStub(fixed.program, log("SendFax"));
             QFile::setPermissions(fixed.program, QFileDevice::ReadOwner);
         },
         {kSendFailed},
         {"Fax0001.Bmp"},
         true},
        // The picture's place is made whole; the scan is kept and the
        // missing program named, rather than a failed save.
        {"no fax program folder", [] {}, {kNoFaxProgram}, {"Fax0001.Bmp"}, true},
        {"an output that cannot be created",
         [&] {
             writeStub(fixed.program, log("SendFax"));
             storeText("Fax", "Filepath", "/proc/no-such-place/");
         },
         // Offered to be created (it cannot be); the page's words, then the
         // folder and the cause.
         {QStringLiteral("/proc/no-such-place 不存在,是否要创建?"),
          QStringLiteral("无权打开文件,请检查!\n文件夹 /proc/no-such-place 无法使用：") +
              platform::errorText(ENOENT)},
         {},
         false},
    };
    for (const auto& c : cases) {
        QDir(platform::folders::data()).removeRecursively();
        QDir(pelorix()).removeRecursively();
        QFile::remove(platform::folders::settingsFile());
        prompt.clear();
        c.prepare();
        click(kPanelFax);
        // A program that fails is reported once it has ended.
        (void)QTest::qWaitFor([&] { return prompt.messages().size() >= c.messages.size(); }, 60000);
        QStringList seen = prompt.messages();
        if (seen.size() == 1 && seen[0].startsWith(kNoFaxProgram)) seen[0] = kNoFaxProgram;
        EXPECT_EQ(seen, c.messages) << c.what;
        EXPECT_EQ(filesIn(pelorix()), c.files) << c.what;
        EXPECT_EQ(QFileInfo::exists(fixed.picture), c.picture) << c.what;
        EXPECT_TRUE(panel->control(kPanelFax)->isEnabled()) << c.what;
    }
    EXPECT_EQ(calls(log("SendFax")).size(), 0u);
}

TEST(FaxPlaces, AreBuiltBelowTheDataFolder) {
    for (const QString& data :
         {QStringLiteral("/d/HotKey_Q9X3"), QStringLiteral("/d/HotKey_Q9X3/")}) {
        const CJFax::Places p = CJFax::places(data);
        EXPECT_EQ(p.programFolder, "/d/HotKey_Q9X3/twain_32/Q9X3/");
        EXPECT_EQ(p.program, "/d/HotKey_Q9X3/twain_32/Q9X3/SendFax");
        EXPECT_EQ(p.pictureFolder, "/d/HotKey_Q9X3/twain_32/Q9X3/fax");
        EXPECT_EQ(p.picture, "/d/HotKey_Q9X3/twain_32/Q9X3/fax/fax.bmp");
    }
}

// ---------------------------------------------------------------- OCR

TEST_F(ProfilePagesE2E, OcrStartsTheRegisteredProgramWithThePathAsOneArgument) {
    const QString program = sandboxPath("OCR Programs/win ocr");
    writeStub(program, log("ocr"));
    // A program on PATH is there too; the registration comes first.
    writeStub(sandboxPath("stubs/gimagereader-qt6"), log("gimagereader"));
    registerApp("Winocr32.exe", program);
    const QString folder = platform::folders::documents() + "/My Scans";
    ASSERT_TRUE(QDir().mkpath(folder));
    storeText("Ocr", "Filepath", folder);
    storeText("Ocr", "Filename", "Page one");
    store("Ocr", {{"Imagequality", 0}});
    click(kPanelOcr);

    const QString output = folder + "/Page one0001.Tif";
    const auto c = waitForCalls(log("ocr"), 1);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].arguments, QStringList({output}));
    EXPECT_EQ(head(output, 4), QByteArray("II*\0", 4));
    EXPECT_EQ(calls(log("gimagereader")).size(), 0u);
    EXPECT_EQ(filesIn(temporaryFolder()), QStringList());
    EXPECT_EQ(prompt.messages(), QStringList());
}

// The recognition writes <name>.pdf and <name>.txt beside the scan: a number
// whose PDF or text is still there (the user kept an edited text and
// deleted the scan) is not used again.
TEST_F(ProfilePagesE2E, OcrSkipsNumbersWhoseRecognitionFilesAreKept) {
    const QString program = sandboxPath("ocr-names");
    writeStub(program, log("names"));
    registerApp("Winocr32.exe", program);
    ASSERT_TRUE(QDir().mkpath(pelorix()));
    for (const char* kept : {"Ocr0001.txt", "Ocr0002.pdf"}) {
        QFile f(pelorix() + kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    store("Ocr", {{"Imagequality", 0}, {"Filetype", 0}});
    click(kPanelOcr);
    const auto c = waitForCalls(log("names"), 1);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].arguments, QStringList({pelorix() + "Ocr0003.Tif"}));
    EXPECT_FALSE(QFileInfo::exists(pelorix() + "Ocr0001.Tif"));
    EXPECT_EQ(prompt.messages(), QStringList());
}

// The types in this page's own order; only "Jpg" leaves its temporary scan.
TEST_F(ProfilePagesE2E, OcrFindsAProgramOnPathAndWritesItsThreeTypes) {
    // A recognition program installed on this machine must not be taken.
    onlyStubsOnPath();
    writeStub(sandboxPath("stubs/gimagereader-gtk"), log("gtk"));
    writeStub(sandboxPath("stubs/gimagereader-qt5"), log("qt5"));
    // A registration without a path leaves the choice to PATH.
    registerApp("Winocr32.exe", {});
    const struct {
        int index;
        const char* name;
        QByteArray magic;
        bool temporary;
    } types[] = {
        {0, "Ocr0001.Tif", QByteArray("II*\0", 4), false},
        {1, "Ocr0001.Bmp", "BM", false},
        {2, "Ocr0001.Jpg", "\xFF\xD8\xFF", true},
    };
    std::size_t n = 0;
    for (const auto& t : types) {
        store("Ocr", {{"Imagequality", 0}, {"Filetype", t.index}});
        click(kPanelOcr);
        const auto c = waitForCalls(log("gtk"), ++n);
        ASSERT_EQ(c.size(), n) << t.name;
        EXPECT_EQ(c.back().arguments, QStringList({pelorix() + t.name}));
        EXPECT_EQ(head(pelorix() + t.name, t.magic.size()), t.magic) << t.name;
        EXPECT_EQ(filesIn(temporaryFolder()),
                  t.temporary ? QStringList({"TempFile001.bmp"}) : QStringList())
            << t.name;
    }
    EXPECT_EQ(calls(log("qt5")).size(), 0u);
    EXPECT_EQ(prompt.messages(), QStringList());
}

TEST_F(ProfilePagesE2E, OcrWithoutARecognitionProgramSaysSo) {
    onlyStubsOnPath();
    registerApp("OUTLOOK.exe", "/usr/bin/true");
    store("Ocr", {{"Imagequality", 0}});
    click(kPanelOcr);
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages()[0].startsWith(kNoOcr + "\n"));
    EXPECT_TRUE(prompt.messages()[0].contains("gimagereader-gtk"));
    EXPECT_EQ(filesIn(pelorix()), QStringList());
    // The settings were stored before the program was looked for.
    EXPECT_EQ(storedDword("Ocr", "Scanmode"), 1);
    EXPECT_TRUE(panel->control(kPanelOcr)->isEnabled());
}

// ---------------------------------------------------------------- pages

// What the hub shows: the fixed fax lists, the OCR defaults, the Email list.
TEST(ProfilePages, ShowTheirOwnListsAndDefaults) {
    platform::RecordingPrompt prompt;
    const testsupport::TestServices services{prompt};
    QFile::remove(platform::folders::settingsFile());
    QWidget hub;
    hub.resize(700, 460);
    CJFax fax(services.pages, &hub);
    CJOcr ocr(services.pages, &hub);
    CJEmail email(services.pages, &hub);

    EXPECT_EQ(fax.windowTitle(), "CJFax");
    EXPECT_EQ(fax.control(1056), nullptr);
    for (int id : {1018, 1019, 1020, 1023}) {
        ASSERT_NE(fax.list(id), nullptr);
        EXPECT_EQ(fax.list(id)->count(), 1) << id;
        EXPECT_EQ(fax.listIndex(id), 0) << id;
    }
    EXPECT_EQ(fax.list(1018)->itemText(0), QStringLiteral("黑白"));
    EXPECT_EQ(fax.list(1019)->itemText(0), QStringLiteral("200 dpi"));
    EXPECT_EQ(fax.fileName(), "Fax");

    EXPECT_EQ(ocr.list(1023)->count(), 3);
    EXPECT_EQ(ocr.fileType(), "Tif");
    EXPECT_EQ(ocr.listIndex(1018), 1);
    EXPECT_EQ(ocr.listIndex(1019), 4);
    EXPECT_FALSE(ocr.control(1056)->isEnabled());
    ocr.list(1023)->setCurrentIndex(2);
    ocr.OnApply();
    ocr.OnDefaults();
    EXPECT_EQ(ocr.fileType(), "Tif");
    EXPECT_FALSE(ocr.control(1056)->isEnabled());
    EXPECT_EQ(storedDword("Ocr", "Filetype"), 0);
    EXPECT_EQ(storedDword("Ocr", "Imagequality"), 4);

    // The nine older types and Pdf after them.
    EXPECT_EQ(email.list(1023)->count(), 10);
    EXPECT_EQ(email.list(1023)->itemText(9), "Pdf");
    EXPECT_EQ(email.fileType(), "Jpg");
    EXPECT_TRUE(email.control(1056)->isEnabled());
    EXPECT_EQ(email.fileName(), "Email");
    EXPECT_EQ(prompt.messages(), QStringList());

    // How a person sees them.
    const QString shots = qEnvironmentVariable("HOTKEY_SHOT_DIR", sandboxPath("shots"));
    QDir().mkpath(shots);
    for (CProfilePage* page : std::initializer_list<CProfilePage*>{&email, &fax, &ocr}) {
        const QImage image = page->grab().toImage();
        EXPECT_EQ(image.size(), QSize(550, 372));
        EXPECT_TRUE(image.save(shots + "/" + page->windowTitle() + ".png"));
    }
}

}  // namespace
