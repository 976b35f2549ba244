/*
 * Tests CRegSettings against the settings file at folders::settingsFile(), kept in the registry
 * export format. Opening a section creates it; reads fall back to their default when a value is
 * missing, of another type or size, or when the store is not open; writes reach the file before
 * they return and keep everything else in it. Failures are reported once each through
 * RecordingPrompt, and an unreadable file is moved to a .bad copy before a fresh one is written.
 * The fixture removes the settings folder, or a plain file standing in its place, before each
 * test; openFile opens the File section that most tests use.
 */
#include "TestFiles.h"
#include "platform/CRegSettings.h"
#include "platform/Folders.h"
#include "platform/RecordingPrompt.h"
#include "platform/RegistryFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::PromptIcon;
using platform::RecordingPrompt;

namespace {

const QString kFileKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Q9X3\\HotKey_Q9X3\\File");

QString settingsPath() {
    return platform::folders::settingsFile();
}

QByteArray fileBytes() {
    return testsupport::readFile(settingsPath());
}

void writeFile(const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
    testsupport::writeFile(settingsPath(), bytes);
}

void openFile(CRegSettings& reg) {
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "File");
}

class RegSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        // QFile::remove covers a plain file left at the folder's path, as
        // ASectionThatCannotBeCreated makes one.
        QDir(QFileInfo(settingsPath()).absolutePath()).removeRecursively();
        QFile::remove(QFileInfo(settingsPath()).absolutePath());
    }
    RecordingPrompt prompt;
};

}  // namespace

TEST_F(RegSettings, AFreshProfileGetsTheSectionAndEveryReadItsDefault) {
    CRegSettings reg(prompt);
    // Empty until Open; afterwards the path below the root key.
    EXPECT_TRUE(reg.keyPath().isEmpty());
    openFile(reg);
    ASSERT_TRUE(reg.isOpen());
    EXPECT_EQ(reg.keyPath(), "Software\\Q9X3\\HotKey_Q9X3\\File");
    EXPECT_TRUE(fileBytes().contains("[HKEY_CURRENT_USER\\Software\\Q9X3\\HotKey_Q9X3\\File]"));
    // Preset to values other than the defaults, so the reads must overwrite them.
    std::uint32_t mode = 99;
    QString name = "x";
    reg.ReadDword("Scanmode", mode, 3);
    reg.ReadString("Filename", name, "File");
    EXPECT_EQ(mode, 3u);
    EXPECT_EQ(name, "File");
    EXPECT_TRUE(prompt.records().empty());
}

// 254 bytes of text as the original code page counts them: one per ASCII
// character, two per Chinese one (four outside the basic plane).
TEST_F(RegSettings, TextsReadBackUpTo254CodePageBytes) {
    struct Case {
        QString text;
        bool readsBack;
    };
    const QChar wen(0x6587);
    // One character of four UTF-8 bytes, a surrogate pair in QString, counted as four code-page
    // bytes.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
    // Worked lengths: 127 wen give 127 x 2 = 254 and read back, one more x gives 255 and does not;
    // 63 smiles and two x give 63 x 4 + 2 = 254.
    const std::vector<Case> cases{
        {"", true},
        {"File", true},
        {"文件名 with \"quotes\" and \\back\\slashes", true},
        {"two\nlines\tand a tab", true},
        {QString(254, 'x'), true},
        {QString(85, wen), true},   // 255 UTF-8 bytes, 170 in the code page
        {QString(100, wen), true},  // the longest name the field takes
        {QString(127, wen), true},  // 254
        {QString(126, wen) + "xx", true},
        {smile.repeated(63) + "xx", true},  // 254
        {QString(255, 'x'), false},
        {QString(127, wen) + "x", false},  // 255
        {QString(128, wen), false},
        {smile.repeated(64), false},  // 256
        {QString(1000, 'y'), false},
    };
    CRegSettings reg(prompt);
    openFile(reg);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString() + " (" + std::to_string(c.text.toUtf8().size()) +
                     " bytes)");
        ASSERT_TRUE(reg.WriteString("Filename", c.text));
        QString out = "unset";
        reg.ReadString("Filename", out, "default");
        EXPECT_EQ(out, c.readsBack ? c.text : QString("default"));
        // The value is stored in full even when it is too long to read.
        auto doc = platform::registry::parse(fileBytes());
        ASSERT_TRUE(doc);
        // The file holds the UTF-8 of the whole text even when the read gives the default.
        EXPECT_EQ(doc->key(kFileKey)->value("Filename")->data, c.text.toUtf8());
    }
    // A text is read up to its first zero byte.
    ASSERT_TRUE(reg.WriteString("Filename", QString::fromUtf8("ab\0cd", 5)));
    QString out;
    reg.ReadString("Filename", out, "default");
    EXPECT_EQ(out, "ab");
}

TEST_F(RegSettings, NumbersKeepAll32Bits) {
    CRegSettings reg(prompt);
    openFile(reg);
    // Zero, the signed limits either side of the sign bit, and the unsigned maximum.
    for (std::uint32_t n : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        ASSERT_TRUE(reg.WriteDword("Papersize", n));
        std::uint32_t out = 5;
        reg.ReadDword("Papersize", out, 5);
        EXPECT_EQ(out, n);
    }
    int signedOut = 0;
    // Read into an int, 0xFFFFFFFF keeps its bits and comes out as -1.
    reg.ReadDword("Papersize", signedOut, 0);
    EXPECT_EQ(signedOut, -1);
    EXPECT_TRUE(fileBytes().contains("\"Papersize\"=dword:ffffffff"));
}

TEST_F(RegSettings, WithoutSectionOrNameNothingHappens) {
    // Three stores that must do nothing: never opened, opened then closed, and open but asked for
    // an empty name.
    CRegSettings never(prompt);
    CRegSettings closed(prompt);
    openFile(closed);
    ASSERT_TRUE(closed.WriteDword("Scanmode", 1));
    closed.Close();
    CRegSettings open(prompt);
    openFile(open);
    struct Case {
        const char* what;
        CRegSettings* reg;
        QString name;
    };
    const std::vector<Case> cases{
        {"never opened", &never, "Scanmode"},
        {"closed", &closed, "Scanmode"},
        {"empty name", &open, ""},
    };
    // The file as it stands before the cases; unchanged bytes after each case prove nothing was
    // written.
    const QByteArray before = fileBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint32_t number = 42;
        int signedNumber = -7;
        QString text = "keep";
        char buffer[4] = {'k', 'e', 'e', 'p'};
        c.reg->ReadDword(c.name, number, 0);
        c.reg->ReadDword(c.name, signedNumber, 0);
        c.reg->ReadString(c.name, text, "default");
        // Reported as success, yet the buffer keeps its bytes.
        EXPECT_EQ(c.reg->ReadBinary(c.name, buffer, sizeof buffer), kRegSuccess);
        EXPECT_EQ(number, 42u);
        EXPECT_EQ(signedNumber, -7);
        EXPECT_EQ(text, "keep");
        EXPECT_EQ(std::memcmp(buffer, "keep", 4), 0);
        EXPECT_FALSE(c.reg->WriteDword(c.name, 9));
        EXPECT_FALSE(c.reg->WriteString(c.name, "x"));
        EXPECT_FALSE(c.reg->WriteBinary(c.name, "x", 1));
        EXPECT_EQ(fileBytes(), before);
    }
}

TEST_F(RegSettings, AValueOfAnotherTypeOrSizeGivesTheDefault) {
    // Scanmode is a string, Filename a dword, Blob five bytes and Short two, so each read below
    // asks for another type or size.
    writeFile(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Q9X3\\HotKey_Q9X3\\File]\n"
        "\"Scanmode\"=\"2\"\n"
        "\"Filename\"=dword:00000001\n"
        "\"Blob\"=hex:01,02,03,04,05\n"
        "\"Short\"=hex:01,02\n");
    CRegSettings reg(prompt);
    openFile(reg);
    std::uint32_t n = 9;
    reg.ReadDword("Scanmode", n, 7);
    EXPECT_EQ(n, 7u);
    reg.ReadDword("Short", n, 8);
    EXPECT_EQ(n, 8u);
    QString s;
    reg.ReadString("Filename", s, "File");
    EXPECT_EQ(s, "File");
    unsigned char four[4] = {};
    // Four bytes cannot hold Blob's five, giving kRegMoreData; eight can, and a missing name gives
    // kRegNotFound.
    EXPECT_EQ(reg.ReadBinary("Blob", four, 4), kRegMoreData);
    unsigned char eight[8] = {};
    EXPECT_EQ(reg.ReadBinary("Blob", eight, 8), kRegSuccess);
    EXPECT_EQ(eight[4], 5);
    EXPECT_EQ(reg.ReadBinary("Missing", eight, 8), kRegNotFound);
}

TEST_F(RegSettings, AHandWrittenFileIsReadAndItsOtherContentKept) {
    // Hand-written features: a comment, another key with a hex(7) value, a lowercase section name,
    // a default value (@), spaces around =, non-ASCII text and a hex line continued with a
    // backslash.
    const QString text = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "; written by hand\r\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
        "\"Keep\"=hex(7):41,00,00,00,00,00\r\n\r\n"
        "[hkey_current_user\\software\\q9x3\\hotkey_q9x3\\file]\r\n"
        "@=\"default value\"\r\n"
        "\"SCANMODE\" = dword:00000002\r\n"
        "\"Filepath\"=\"/home/u/扫描\"\r\n"
        "\"Data\"=hex:01,02,\\\r\n"
        "  03\r\n");
    for (bool utf16 : {false, true}) {
        SCOPED_TRACE(utf16 ? "UTF-16LE" : "UTF-8");
        QByteArray bytes = text.toUtf8();
        // UTF-16LE with its FF FE mark, low byte before high byte; every character here fits one
        // UTF-16 unit.
        if (utf16) {
            bytes = QByteArray("\xFF\xFE");
            for (QChar c : text)
                bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        }
        writeFile(bytes);
        CRegSettings reg(prompt);
        openFile(reg);
        std::uint32_t mode = 0;
        QString path;
        unsigned char data[3] = {};
        reg.ReadDword("Scanmode", mode, 0);
        reg.ReadString("Filepath", path, "");
        EXPECT_EQ(mode, 2u);
        EXPECT_EQ(path, "/home/u/扫描");
        EXPECT_EQ(reg.ReadBinary("Data", data, 3), kRegSuccess);
        EXPECT_EQ(data[2], 3);
        // A write rewrites the file, after which the other key must keep its type 7 and bytes and
        // the file must still hold just two keys.
        ASSERT_TRUE(reg.WriteDword("Scanmode", 1));
        auto doc = platform::registry::parse(fileBytes());
        ASSERT_TRUE(doc);
        const auto* other = doc->key("HKEY_CURRENT_USER\\Software\\Other");
        ASSERT_TRUE(other);
        EXPECT_EQ(other->value("Keep")->type, 7u);
        EXPECT_EQ(other->value("Keep")->data, QByteArray("A\0\0\0\0\0", 6));
        ASSERT_EQ(doc->keys.size(), 2u);
        EXPECT_EQ(doc->keys[1].value("")->data, "default value");
        EXPECT_EQ(doc->keys[1].value("Scanmode")->data, platform::registry::dwordBytes(1));
        EXPECT_TRUE(prompt.records().empty());
    }
}

TEST_F(RegSettings, TwoStoresOnOneSectionSeeAndKeepEachOthersWrites) {
    CRegSettings a(prompt), b(prompt);
    openFile(a);
    openFile(b);
    ASSERT_TRUE(a.WriteDword("Scanmode", 1));
    // Checked right after the write, with the store still open.
    EXPECT_TRUE(fileBytes().contains("\"Scanmode\"=dword:00000001"));  // there on return
    // b writes between a's two writes, and neither drops the other's values.
    ASSERT_TRUE(b.WriteString("Filename", "Scan"));
    ASSERT_TRUE(a.WriteDword("Papersize", 3));
    std::uint32_t mode = 0, paper = 0;
    QString name;
    b.ReadDword("Scanmode", mode, 0);
    b.ReadDword("Papersize", paper, 0);
    a.ReadString("Filename", name, "");
    EXPECT_EQ(mode, 1u);
    EXPECT_EQ(paper, 3u);
    EXPECT_EQ(name, "Scan");
}

TEST_F(RegSettings, ASectionRemovedMeanwhileComesBackOnTheNextWrite) {
    CRegSettings reg(prompt);
    openFile(reg);
    ASSERT_TRUE(reg.WriteDword("Scanmode", 2));
    // The section is gone from the file, so the read gives the default 0 and the next write brings
    // it back.
    writeFile("Windows Registry Editor Version 5.00\n");
    std::uint32_t mode = 9;
    reg.ReadDword("Scanmode", mode, 0);
    EXPECT_EQ(mode, 0u);
    ASSERT_TRUE(reg.WriteDword("Scanmode", 4));
    reg.ReadDword("Scanmode", mode, 0);
    EXPECT_EQ(mode, 4u);
}

// Saving a page writes every value again; one already stored must not cost
// a rewrite of the file (each waits for the disk), anything else must.
TEST_F(RegSettings, OnlyAChangedValueRewritesTheFile) {
    CRegSettings reg(prompt);
    openFile(reg);
    ASSERT_TRUE(reg.WriteDword("Scanmode", 2));
    ASSERT_TRUE(reg.WriteString("Filename", "Scan"));
    // Blank lines the program never writes show whether the file was rewritten.
    const QByteArray marked = fileBytes() + "\n\n";
    writeFile(marked);
    EXPECT_TRUE(reg.WriteDword("Scanmode", 2));
    EXPECT_TRUE(reg.WriteString("Filename", "Scan"));
    EXPECT_EQ(fileBytes(), marked);

    std::uint32_t mode = 0;
    QString name;
    EXPECT_TRUE(reg.WriteDword("Scanmode", 3));
    reg.ReadDword("Scanmode", mode, 0);
    EXPECT_EQ(mode, 3u);
    // A string under the dword's name replaces it, so a dword read then gives the default 7.
    EXPECT_TRUE(reg.WriteString("Scanmode", "3"));  // another type
    reg.ReadDword("Scanmode", mode, 7);
    EXPECT_EQ(mode, 7u);
    // The same value again after its section went.
    writeFile("Windows Registry Editor Version 5.00\n");
    EXPECT_TRUE(reg.WriteString("Filename", "Scan"));
    reg.ReadString("Filename", name, "");
    EXPECT_EQ(name, "Scan");
}

// The user is told once why, and every read gives its default, so no
// caller works with empty fields.
TEST_F(RegSettings, ASectionThatCannotBeCreatedSaysWhyOnceAndReadsGiveDefaults) {
    // The settings folder's place is taken by a file: nothing can be created.
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    // A plain file where the settings folder belongs makes the folder impossible to create.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    CRegSettings reg(prompt);
    openFile(reg);
    EXPECT_FALSE(reg.isOpen());
    // One record naming the file and the translated reason, with the Stop icon and the program's
    // caption.
    ASSERT_EQ(prompt.records().size(), 1u);
    const QString text = prompt.records()[0].text;
    EXPECT_TRUE(text.contains(settingsPath())) << text.toStdString();
    // Why, in the interface's language.
    EXPECT_TRUE(text.contains(QCoreApplication::translate(
        "platform::ErrorText", "a part of its path is a file, not a folder")))
        << text.toStdString();
    EXPECT_EQ(prompt.records()[0].icon, PromptIcon::Stop);
    EXPECT_EQ(prompt.records()[0].caption, "HotKey_Q9X3");
    // A store that failed to open still writes each default into its destination.
    std::uint32_t mode = 5;
    reg.ReadDword("Scanmode", mode, 0);
    EXPECT_EQ(mode, 0u);
    QString name = "old";
    reg.ReadString("Filename", name, "File");
    EXPECT_EQ(name, "File");
    char buffer[4] = {};
    EXPECT_EQ(reg.ReadBinary("Data", buffer, 4), kRegNotFound);
    EXPECT_FALSE(reg.WriteDword("Scanmode", 1));

    // Other sections of the same process: no further message.
    CRegSettings other(prompt);
    other.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "Setting");
    EXPECT_EQ(prompt.records().size(), 1u);
    // Closed by hand, a store leaves its destinations alone again.
    reg.Close();
    reg.ReadDword("Scanmode", mode, 7);
    EXPECT_EQ(mode, 0u);

    // Usable again, then unusable again: told again.
    QFile::remove(folder);
    CRegSettings works(prompt);
    openFile(works);
    EXPECT_TRUE(works.isOpen());
    QDir(folder).removeRecursively();
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CRegSettings again(prompt);
    openFile(again);
    EXPECT_EQ(prompt.records().size(), 2u);
    QFile::remove(folder);
}

TEST_F(RegSettings, ACorruptFileIsSetAsideOnceAndDefaultsFollow) {
    // The length 33 keeps the leading zero byte that a C string would cut.
    const QByteArray garbage("\x00\x01 this is not a registry file\n[", 33);
    writeFile(garbage);
    CRegSettings reg(prompt);
    openFile(reg);
    ASSERT_TRUE(reg.isOpen());
    // One message naming the .bad copy, which holds the old bytes; the settings file is replaced
    // by one that parses.
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages()[0].contains(".bad"));
    QFile bad(settingsPath() + ".bad");
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll(), garbage);
    EXPECT_TRUE(platform::registry::parse(fileBytes()));

    std::uint32_t mode = 9;
    reg.ReadDword("Scanmode", mode, 0);
    EXPECT_EQ(mode, 0u);
    // The second store's write is seen by the first, and the corrupt file is not reported again.
    CRegSettings again(prompt);
    openFile(again);
    ASSERT_TRUE(again.WriteDword("Scanmode", 2));
    reg.ReadDword("Scanmode", mode, 0);
    EXPECT_EQ(mode, 2u);
    EXPECT_EQ(prompt.messages().size(), 1);
}

TEST_F(RegSettings, ACorruptFileThatCannotBeSetAsideIsNeverOverwritten) {
    const QByteArray garbage("not a registry file");
    writeFile(garbage);
    // Every copy name taken by a folder: nothing may be replaced to keep it.
    ASSERT_TRUE(QDir().mkpath(settingsPath() + ".bad/full"));
    for (int n = 2; n < 1000; ++n)
        ASSERT_TRUE(QDir().mkpath(settingsPath() + QStringLiteral(".bad.%1/full").arg(n)));
    CRegSettings reg(prompt);
    openFile(reg);
    EXPECT_FALSE(reg.isOpen());
    // Two messages, each naming the settings file; a second open adds none, and the file keeps its
    // bytes.
    ASSERT_EQ(prompt.messages().size(), 2);
    EXPECT_TRUE(prompt.messages()[0].contains(settingsPath()));
    EXPECT_TRUE(prompt.messages()[1].contains(settingsPath()));
    CRegSettings again(prompt);
    openFile(again);
    EXPECT_EQ(prompt.messages().size(), 2);  // each told once
    EXPECT_EQ(fileBytes(), garbage);
}

// What a damaged, odd or hostile settings file must not cost the user: an
// earlier kept copy, a text, the link the file is, the program itself.
TEST_F(RegSettings, EveryCorruptFileIsKeptBesideTheEarlierCopies) {
    const QByteArray first("first damaged file"), second("second damaged file");
    // Each damaged file is set aside before the store opens.
    for (const QByteArray& garbage : {first, second}) {
        writeFile(garbage);
        CRegSettings reg(prompt);
        openFile(reg);
        ASSERT_TRUE(reg.isOpen());
    }
    ASSERT_EQ(prompt.messages().size(), 2);
    // The second copy goes to .bad.2, so the first copy is kept.
    EXPECT_TRUE(prompt.messages()[1].contains(".bad.2")) << prompt.messages()[1].toStdString();
    QFile bad(settingsPath() + ".bad"), bad2(settingsPath() + ".bad.2");
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    ASSERT_TRUE(bad2.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll(), first);
    EXPECT_EQ(bad2.readAll(), second);
}

TEST_F(RegSettings, AnEightBitRegedit4FileKeepsItsText) {
    // A REGEDIT4 file whose text is in single bytes; the byte after B must come back as the
    // character in the expected UTF-8.
    writeFile(
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Q9X3\\HotKey_Q9X3\\File]\r\n"
        "\"Filename\"=\"B\xFC"
        "cher\"\r\n");
    CRegSettings reg(prompt);
    openFile(reg);
    ASSERT_TRUE(reg.isOpen());
    QString name;
    reg.ReadString("Filename", name, "File");
    EXPECT_EQ(name, QString::fromUtf8("B\xC3\xBC"
                                      "cher"));
    // Written back as it reads.
    ASSERT_TRUE(reg.WriteDword("Scanmode", 1));
    EXPECT_TRUE(
        fileBytes().contains("\"Filename\"=\"B\xC3\xBC"
                             "cher\""))
        << fileBytes().constData();
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(RegSettings, ASettingsFileThatIsALinkStaysOneWithItsMode) {
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    const QString real = folder + "/elsewhere/HotKey_Q9X3.reg";
    ASSERT_TRUE(QDir().mkpath(folder + "/elsewhere"));
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Windows Registry Editor Version 5.00\n");
    }
    // After the write the settings path is still a link, its target holds the new value and keeps
    // mode 0640.
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(real, settingsPath()));
    CRegSettings reg(prompt);
    openFile(reg);
    ASSERT_TRUE(reg.WriteDword("Scanmode", 2));
    EXPECT_TRUE(QFileInfo(settingsPath()).isSymLink());
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("\"Scanmode\"=dword:00000002"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A FIFO blocks a plain read until a writer comes; a device or a huge file
// is no settings file either. Each is set aside as corrupt.
TEST_F(RegSettings, WhatIsNoPlainFileOfSaneSizeIsSetAside) {
    enum class Kind { Fifo, Huge };
    for (Kind kind : {Kind::Fifo, Kind::Huge}) {
        SCOPED_TRACE(kind == Kind::Fifo ? "fifo" : "huge");
        QDir(QFileInfo(settingsPath()).absolutePath()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath()).absolutePath()));
        const QByteArray path = QFile::encodeName(settingsPath());
        if (kind == Kind::Fifo) {
            // A FIFO in the settings file's place; the other kind is a valid file made larger than
            // 17 MiB by one value.
            ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
        } else {
            QFile f(settingsPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(
                "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n"
                "\"Big\"=\"");
            f.write(QByteArray(17 * 1024 * 1024, 'x'));
            f.write("\"\n");
        }
        // Drops the records of the previous kind, so each kind must give exactly one message.
        prompt.clear();
        // Off this thread, so that a hang shows as a failure here; the
        // FIFO is then opened for writing to set the reader free.
        auto opened = std::async(std::launch::async, [this] {
            CRegSettings reg(prompt);
            openFile(reg);
            return reg.isOpen();
        });
        // Up to 120 seconds before counting it as a hang.
        const bool finished =
            opened.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
        if (!finished) {
            // A non-blocking open for writing releases a reader blocked in opening the FIFO; with
            // no reader it fails, and nothing more is done.
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        ASSERT_TRUE(finished);
        // The store opens after setting the file aside, with one .bad message and a plain,
        // parseable settings file in its place.
        EXPECT_TRUE(opened.get());
        const QStringList messages = prompt.messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(".bad")) << messages[0].toStdString();
        EXPECT_TRUE(QFileInfo(settingsPath()).isFile());
        EXPECT_TRUE(platform::registry::parse(fileBytes()));
    }
}
