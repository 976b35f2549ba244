/*
 * Tests CWordDocument. flatDocument builds a document text that embeds a JPEG as base64, sized
 * from the picture's resolution. CreateWordDocument converts the picture at temporaryPicturePath
 * into a Word 97 file by running soffice found on PATH. Helpers write a noisy JPEG, list what is
 * left in a folder, put a folder on PATH for one scope, and write executable shell scripts. Those
 * scripts take the place of soffice that hangs or fails, so the timeout and cleanup rules can be
 * checked. One test runs the real converter and skips when it is not installed.
 */
#include "delivery/CWordDocument.h"

#include "Sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

QString sandbox() {
    return QString::fromStdString(testsupport::sandbox());
}

// A noisy colour picture at 150 dpi, so its JPEG bytes are unlike anything else.
QByteArray writeScanJpeg(const QString& path) {
    QImage image(400, 300, QImage::Format_RGB32);
    // A fixed seed gives the same noise on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000);
    // 5906 dots per metre is about 150 dpi, since 5906 x 0.0254 = 150.01.
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(5906);
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(image.save(path, "JPEG", 30));
    QFile f(path);
    // Returns the bytes as saved on disk, which the tests then look for inside the documents.
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QStringList leftoversIn(const QString& folder) {
    QStringList out;
    // Hidden entries and subfolders are included, so a stray file anywhere below the folder is
    // listed.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    return out;
}

// Puts a folder first on PATH for the life of the object.
struct PathPrefix {
    explicit PathPrefix(const QString& folder, bool only = false) : old(qgetenv("PATH")) {
        // With only set, PATH holds just this folder, so no other program can be found.
        qputenv("PATH", only ? folder.toUtf8() : folder.toUtf8() + ":" + old);
    }
    ~PathPrefix() { qputenv("PATH", old); }
    QByteArray old;
};

void writeScript(const QString& path, const QByteArray& body) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(WordDocument, FlatDocumentEmbedsThePictureAtItsSize) {
    const QString jpg = sandbox() + "/flat/pic.jpg";
    const QByteArray jpeg = writeScanJpeg(jpg);
    // The size follows from the JPEG: 400 px / 150 dpi = 2.667 in, times 2.54 gives 6.773 cm, and
    // 300 px gives 2 in, or 5.080 cm.
    const QByteArray doc = CWordDocument::flatDocument(jpeg);
    // The whole JPEG must appear as one base64 run between the binary-data tags.
    EXPECT_TRUE(doc.contains("<office:binary-data>" + jpeg.toBase64() + "</office:binary-data>"));
    EXPECT_FALSE(doc.contains("xlink:href"));  // stored, not linked
    // 400 x 300 pixels at 150 dpi: 6.773 x 5.080 cm.
    EXPECT_TRUE(doc.contains(R"(svg:width="6.773cm" svg:height="5.080cm")"))
        << doc.left(1500).constData();
}

TEST(WordDocument, LibreOfficeWritesAWord97FileHoldingTheJpeg) {
    if (!CWordDocument::isAvailable())
        GTEST_SKIP()
            << "LibreOffice (soffice) is not installed; scripts/deps.sh --test installs it";
    const QString picture = CWordDocument::temporaryPicturePath();
    // Confirms the temporary picture is written beneath the sandbox.
    ASSERT_TRUE(picture.startsWith(sandbox()));
    const QByteArray jpeg = writeScanJpeg(picture);
    const QString out = sandbox() + "/out dir/Doc0001.Doc";
    QDir().mkpath(QFileInfo(out).path());
    QFile placeholder(out);  // the profile reserves the name empty first
    ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
    placeholder.close();

    CWordDocument word;
    ASSERT_TRUE(word.CreateWordDocument(out));

    QFile doc(out);
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QByteArray bytes = doc.readAll();
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));  // OLE compound file
    EXPECT_TRUE(bytes.contains(jpeg)) << "the picture is not stored inside the document";
    // The name is spelled in 16-bit characters with zero high bytes: 12 characters in 24 bytes.
    EXPECT_TRUE(bytes.contains(QByteArray("W\0o\0r\0d\0D\0o\0c\0u\0m\0e\0n\0t", 24)));
    // Afterwards the picture is deleted, the temporary folder is empty, and the output folder
    // holds only the document.
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_EQ(leftoversIn(sandbox() + "/runtime/HotKey_Q9X3/tmp"), QStringList());
    EXPECT_EQ(leftoversIn(QFileInfo(out).path()), QStringList({out}));
}

TEST(WordDocument, AvailableExactlyWhenSofficeIsOnPath) {
    // isAvailable looks soffice up on PATH. It is false while PATH is an empty folder, and true
    // once an executable script of that name is there.
    QTemporaryDir bin(sandbox() + "/bin-XXXXXX");
    {
        PathPrefix only(bin.path(), true);
        EXPECT_FALSE(CWordDocument::isAvailable());
    }
    writeScript(bin.filePath("soffice"), "exit 0\n");
    PathPrefix only(bin.path(), true);
    EXPECT_TRUE(CWordDocument::isAvailable());
}

TEST(WordDocument, HungConversionIsEndedAndLeavesNothing) {
    QTemporaryDir bin(sandbox() + "/hang-XXXXXX");
    // The script writes its background sleep's pid here, so the test can later check that this
    // helper did not keep running.
    const QString pidFile = bin.filePath("helper.pid");
    // Like LibreOffice's launcher: a helper process that does the (never ending) work.
    writeScript(bin.filePath("soffice"),
                "sleep 600 &\necho $! > '" + pidFile.toUtf8() + "'\nwait\n");
    PathPrefix path(bin.path());

    const QString picture = CWordDocument::temporaryPicturePath();
    writeScanJpeg(picture);
    const QString out = sandbox() + "/hang/Doc0001.Doc";
    QDir().mkpath(QFileInfo(out).path());
    // An empty file at the output name, which a failed conversion must remove.
    QFile(out).open(QIODevice::WriteOnly);

    // A 300 ms limit ends the conversion long before the 600 s sleep finishes.
    CWordDocument word(std::chrono::milliseconds(300));
    EXPECT_FALSE(word.CreateWordDocument(out));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_EQ(leftoversIn(sandbox() + "/runtime/HotKey_Q9X3/tmp"), QStringList());

    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    // A /proc stat line reads pid, then the name in parentheses, then the state. The character two
    // past the last ')' is the state, and Z marks a zombie.
    const QString proc = "/proc/" + QString::fromUtf8(pid.readAll().trimmed()) + "/stat";
    // Gone, or a zombie waiting for its new parent to collect it.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QFile stat(proc);
        // An unreadable stat file means the process is gone.
        if (!stat.open(QIODevice::ReadOnly)) return true;
        const QByteArray s = stat.readAll();
        return s.mid(s.lastIndexOf(')') + 2, 1) == "Z";
    }));
}

TEST(WordDocument, FailedConversionKeepsAnExistingDocument) {
    QTemporaryDir bin(sandbox() + "/fail-XXXXXX");
    // A converter that exits with 1 makes the conversion fail.
    writeScript(bin.filePath("soffice"), "exit 1\n");
    PathPrefix path(bin.path());
    const QString picture = CWordDocument::temporaryPicturePath();
    writeScanJpeg(picture);
    const QString out = sandbox() + "/fail/Doc0001.Doc";
    QDir().mkpath(QFileInfo(out).path());
    QFile existing(out);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("someone's data");
    existing.close();

    EXPECT_FALSE(CWordDocument().CreateWordDocument(out));
    // The output held data before the call, so it stays. The picture is removed even though the
    // conversion failed.
    EXPECT_TRUE(QFile::exists(out));  // only an empty placeholder is removed
    EXPECT_FALSE(QFile::exists(picture));

    // A missing picture writes nothing.
    EXPECT_FALSE(CWordDocument().CreateWordDocument(sandbox() + "/fail/Doc0002.Doc"));
    // The first call already deleted the picture, so this call finds none and creates no output
    // file.
    EXPECT_FALSE(QFile::exists(sandbox() + "/fail/Doc0002.Doc"));
}

}  // namespace
