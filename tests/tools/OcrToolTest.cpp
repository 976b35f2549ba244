// hotkey-ocr on pages of known text: the searchable PDF's text layer (read
// back with pdftotext) and the text file hold the words, Chinese and English,
// and the PDF is handed to the desktop.

#include "SandboxQt.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::qt::sandboxPath;

QString ocrProgram() {
    return QString::fromStdString(testsupport::binaryDir()) + "/hotkey-ocr";
}

// The top of an A4 page at 300 dpi, grey, with the lines in a CJK sans
// font, as a scanned page reaches the OCR function.
QString renderPage(const QString& path, const QStringList& lines) {
    QImage page(2480, 1200, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    QPainter p(&page);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(80);
    p.setFont(font);
    p.setPen(Qt::black);
    int y = 300;
    for (const QString& line : lines) {
        p.drawText(250, y, line);
        y += 200;
    }
    p.end();
    EXPECT_TRUE(page.save(path));
    return path;
}

QString withoutSpaces(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

struct Run {
    int exitCode = -1;
};

// fileSizeLimit > 0: run under that limit on written files (in 512-byte
// blocks), so that writing the PDF fails midway.
Run runOcr(const QStringList& args, const QString& pathFirst = {}, int fileSizeLimit = 0) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!pathFirst.isEmpty()) env.insert("PATH", pathFirst + ":" + env.value("PATH"));
    // OpenMP threads that wait by spinning crawl on a busy machine.
    env.insert("OMP_THREAD_LIMIT", "1");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    if (fileSizeLimit > 0)
        p.start(
            "/bin/sh",
            QStringList{
                "-c",
                QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(fileSizeLimit),
                ocrProgram()} +
                args);
    else
        p.start(ocrProgram(), args);
    Run r;
    if (p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    return r;
}

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(HotkeyOcr, WritesASearchablePdfAndTextBesideTheImageAndOpensThePdf) {
    // A stand-in for xdg-open records what the desktop was asked to open.
    const QString bin = sandboxPath("bin");
    QDir().mkpath(bin);
    QFile opener(bin + "/xdg-open");
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n")
                     .arg(sandboxPath("opened.txt"))
                     .toUtf8());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const struct {
        const char* name;
        QStringList lines;
        QStringList words;
    } pages[] = {
        {"english",
         {"The quick brown fox jumps", "over the lazy scanner."},
         {"quick", "brown", "jumps", "scanner"}},
        {"chinese",
         {"这是扫描仪的文字识别测试。", "中文和英文都可以识别。"},
         {"扫描仪", "文字识别", "中文和英文"}},
    };
    int n = 0;
    for (const auto& page : pages) {
        const QString folder = sandboxPath(QStringLiteral("scans %1").arg(page.name));
        QDir().mkpath(folder);
        const QString image = renderPage(folder + "/Ocr0001.png", page.lines);
        ASSERT_EQ(runOcr({image}, bin).exitCode, 0) << page.name;
        const QString pdf = folder + "/Ocr0001.pdf";
        const QString layer = withoutSpaces(pdfText(pdf));
        QFile txt(folder + "/Ocr0001.txt");
        ASSERT_TRUE(txt.open(QIODevice::ReadOnly)) << page.name;
        const QString text = withoutSpaces(QString::fromUtf8(txt.readAll()));
        for (const QString& word : page.words) {
            EXPECT_TRUE(layer.contains(word, Qt::CaseInsensitive))
                << page.name << ": " << word.toStdString() << " not in " << layer.toStdString();
            EXPECT_TRUE(text.contains(word, Qt::CaseInsensitive))
                << page.name << ": " << word.toStdString() << " not in " << text.toStdString();
        }
        // The page itself is in the PDF, not only its text.
        QProcess images;
        images.start("pdfimages", {"-list", pdf});
        images.waitForFinished(60000);
        EXPECT_GE(QString::fromUtf8(images.readAllStandardOutput()).count(u'\n'), 3) << page.name;
        ++n;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QFile f(sandboxPath("opened.txt"));
                return f.open(QIODevice::ReadOnly) && f.readAll().count('\n') >= n;
            },
            60000));
        QFile opened(sandboxPath("opened.txt"));
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(opened.readAll()).split('\n', Qt::SkipEmptyParts).last(), pdf);
    }
}

using testsupport::readFile;

// The user's files beside the image (an edited text kept after the image
// was deleted, say) are never replaced: the new pair takes the next name
// free for both. A recognition that fails while it writes leaves the
// user's files, and nothing else, behind.
TEST(HotkeyOcr, NeverReplacesOrRemovesTheUsersFiles) {
    const QString folder = sandboxPath("kept");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString image = renderPage(folder + "/Ocr0001.png", {"The quick brown fox"});
    const QByteArray mine = "edited by hand\n";
    for (const char* name : {"/Ocr0001.pdf", "/Ocr0001.txt", "/Ocr0001-2.txt"}) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::NewOnly));
        f.write(mine);
    }
    const QStringList users{"Ocr0001-2.txt", "Ocr0001.pdf", "Ocr0001.png", "Ocr0001.txt"};
    const auto all = [&] {
        QStringList names =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    };

    ASSERT_EQ(runOcr({image, "--no-open"}, {}, 8).exitCode, 1);
    EXPECT_EQ(all(), users);
    for (const char* name : {"/Ocr0001.pdf", "/Ocr0001.txt", "/Ocr0001-2.txt"})
        EXPECT_EQ(readFile(folder + name), mine) << name;

    ASSERT_EQ(runOcr({image, "--no-open"}).exitCode, 0);
    QStringList expected = users + QStringList{"Ocr0001-3.pdf", "Ocr0001-3.txt"};
    expected.sort();
    EXPECT_EQ(all(), expected);
    for (const char* name : {"/Ocr0001.pdf", "/Ocr0001.txt", "/Ocr0001-2.txt"})
        EXPECT_EQ(readFile(folder + name), mine) << name;
    EXPECT_TRUE(readFile(folder + "/Ocr0001-3.txt").contains("quick"));
    EXPECT_TRUE(readFile(folder + "/Ocr0001-3.pdf").startsWith("%PDF"));
}

// A TIFF of many pages, as a document of the OCR function is: one PDF page a
// page, and every page's words in the text layer in page order.
TEST(HotkeyOcr, ATiffOfManyPagesGivesOnePdfPageAPageInOrder) {
    const QString folder = sandboxPath("document");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QStringList words{"Alpha", "Bravo", "Charlie"};
    QStringList pages;
    for (const QString& word : words) {
        const QString pgm =
            renderPage(folder + "/" + word + ".pgm", {word + " page of the contract"});
        pages << folder + "/" + word + ".tif";
        QProcess convert;
        convert.start("ppm2tiff", {"-R", "300", pgm, pages.last()});
        ASSERT_TRUE(convert.waitForFinished(60000));
        ASSERT_EQ(convert.exitCode(), 0);
    }
    // Grey pages joined as the program's document writer joins them: one
    // directory each.
    QProcess join;
    join.start("tiffcp", pages + QStringList{folder + "/Ocr0001.Tif"});
    ASSERT_TRUE(join.waitForFinished(60000));
    ASSERT_EQ(join.exitCode(), 0);
    ASSERT_EQ(runOcr({folder + "/Ocr0001.Tif", "--no-open"}).exitCode, 0);

    QProcess info;
    info.start("pdfinfo", {folder + "/Ocr0001.pdf"});
    info.waitForFinished(60000);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages: +3\\n"))));
    const QString layer = pdfText(folder + "/Ocr0001.pdf");
    qsizetype at = -1;
    for (const QString& word : words) {
        const qsizetype found = layer.indexOf(word, at + 1, Qt::CaseInsensitive);
        EXPECT_GT(found, at) << word.toStdString() << " not after the page before in "
                             << layer.toStdString();
        at = std::max(at, found);
    }
    // Page by page: each page's text holds its own word.
    for (int n = 0; n < 3; ++n) {
        QProcess p;
        p.start("pdftotext", {"-f", QString::number(n + 1), "-l", QString::number(n + 1),
                              folder + "/Ocr0001.pdf", "-"});
        p.waitForFinished(60000);
        EXPECT_TRUE(
            QString::fromUtf8(p.readAllStandardOutput()).contains(words[n], Qt::CaseInsensitive))
            << n;
    }
}

TEST(HotkeyOcr, RefusesWhatItCannotRead) {
    EXPECT_EQ(runOcr({}).exitCode, 2);
    EXPECT_EQ(runOcr({sandboxPath("missing.png"), "--no-open"}).exitCode, 1);
    QFile junk(sandboxPath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image");
    junk.close();
    EXPECT_EQ(runOcr({junk.fileName(), "--no-open"}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(sandboxPath("junk.pdf")));
}

}  // namespace
