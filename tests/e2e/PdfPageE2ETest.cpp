// The PDFs the program writes, through the route users take: the real
// HotKey_Q9X3 runs a function on `--run`, scans an A4 page from the simulated
// Pelorix Q9X3 and writes the PDF, which outside tools then read. Each page
// must be the paper's size (A4, 595 x 842 pt) and its image carry the scan's
// resolution, in every scan mode and at every resolution.

#include "RunningProgram.h"
#include "SandboxQt.h"
#include "StoredSettings.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
};

ToolRun run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(120000)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}

using e2e::pelorix;

// Resolution list indices: 2 is 150 dpi, 4 is 300 dpi, 6 is 600 dpi.
struct Case {
    int mode;  // 0 colour, 1 grey, 2 black and white
    int resolutionIndex;
    int dpi;
};
const Case kCases[] = {{0, 2, 150}, {0, 4, 300}, {0, 6, 600}, {1, 2, 150}, {1, 4, 300},
                       {1, 6, 600}, {2, 2, 150}, {2, 4, 300}, {2, 6, 600}};

// What pdfinfo and pdfimages say of a file: the page size in points and each
// image's x and y resolution.
struct PdfPage {
    double width = 0, height = 0;
    QList<std::pair<int, int>> ppi;
};

PdfPage readPdf(const QString& path) {
    PdfPage page;
    const ToolRun info = run("pdfinfo", {path});
    EXPECT_EQ(info.exitCode, 0) << info.out.toStdString();
    const auto size =
        QRegularExpression(R"(Page size: +([0-9.]+) x ([0-9.]+) pts)").match(info.out);
    EXPECT_TRUE(size.hasMatch()) << info.out.toStdString();
    page.width = size.captured(1).toDouble();
    page.height = size.captured(2).toDouble();
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
    const ToolRun images = run("pdfimages", {"-list", path});
    EXPECT_EQ(images.exitCode, 0) << images.out.toStdString();
    const QRegularExpression row(
        R"(^ *\d+ +\d+ +(image|smask|mask) +\d+ +\d+ +\S+ +\d+ +\d+ +\S+ +\S+ +\d+ +\d+ +(\d+) +(\d+))");
    for (const QString& line : images.out.split('\n'))
        if (const auto m = row.match(line); m.hasMatch() && m.captured(1) == "image")
            page.ppi << std::pair{m.captured(2).toInt(), m.captured(3).toInt()};
    return page;
}

class PdfPageE2E : public e2e::RunningProgram {};

TEST_F(PdfPageE2E, FilePdfIsAnA4PageAtTheScansResolution) {
    startPanel();
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.dpi << " dpi");
        testsupport::storeDword("File", "Filetype", 9);
        testsupport::storeDword("File", "Scanmode", c.mode);
        testsupport::storeDword("File", "Imagequality", c.resolutionIndex);
        runFunction("file");
        const QString path =
            pelorix() + QStringLiteral("File%1.Pdf").arg(++number, 4, 10, QChar('0'));
        ASSERT_TRUE(QFileInfo::exists(path)) << program_.trace().join('\n').toStdString();
        const PdfPage page = readPdf(path);
        EXPECT_NEAR(page.width, 595, 1);
        EXPECT_NEAR(page.height, 842, 1);
        ASSERT_EQ(page.ppi.size(), 1);
        EXPECT_EQ(page.ppi[0], std::pair(c.dpi, c.dpi));
    }
    EXPECT_TRUE(program_.messages().isEmpty()) << program_.messages().join('\n').toStdString();
}

// The recognition program that comes with the program writes a searchable PDF
// of the OCR function's scan: its page is A4 too, whatever the type it reads.
TEST_F(PdfPageE2E, OcrPdfIsAnA4PageAtTheScansResolution) {
    const QString ocr = QString::fromStdString(testsupport::binaryDir()) + "/hotkey-ocr";
    if (!QFileInfo(ocr).isExecutable()) GTEST_SKIP() << "hotkey-ocr is not built";
    const QString etc = e2e::registerOcrProgram();
    ASSERT_FALSE(etc.isEmpty());
    const QByteArray configDirs = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_DIRS", etc.toUtf8());
    startPanel();
    qputenv("XDG_CONFIG_DIRS", configDirs);

    stubcalls::clear("xdg-open");
    // Types: 0 Tif, 1 Bmp, 2 Jpg; one of each mode. Recognition takes a
    // minute or more a page on a busy machine, so one resolution only.
    const struct {
        Case scan;
        int type;
        const char* ext;
    } cases[] = {{{0, 2, 150}, 2, "Jpg"}, {{1, 2, 150}, 0, "Tif"}, {{2, 2, 150}, 1, "Bmp"}};
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.ext << ", mode " << c.scan.mode << ", " << c.scan.dpi << " dpi");
        testsupport::storeDword("Ocr", "Filetype", c.type);
        testsupport::storeDword("Ocr", "Scanmode", c.scan.mode);
        testsupport::storeDword("Ocr", "Imagequality", c.scan.resolutionIndex);
        runFunction("ocr");
        ++number;
        // Recognition ends by opening the PDF.
        const auto calls = stubcalls::waitForCalls("xdg-open", number, 280000);
        ASSERT_EQ(calls.size(), static_cast<std::size_t>(number))
            << program_.trace().join('\n').toStdString() << "\n"
            << QDir(pelorix()).entryList().join(' ').toStdString();
        // Each type numbers its own files, so every scan here is Ocr0001.
        const QString path = pelorix() + QStringLiteral("Ocr0001.pdf");
        ASSERT_EQ(calls.back().arguments, QStringList({path}));
        const PdfPage page = readPdf(path);
        EXPECT_NEAR(page.width, 595, 1);
        EXPECT_NEAR(page.height, 842, 1);
        ASSERT_FALSE(page.ppi.isEmpty());
        EXPECT_EQ(page.ppi[0], std::pair(c.scan.dpi, c.scan.dpi));
        // The next scan's recognition writes its own.
        QFile::remove(path);
        QFile::remove(pelorix() + "Ocr0001.txt");
    }
    EXPECT_TRUE(program_.messages().isEmpty()) << program_.messages().join('\n').toStdString();
}

}  // namespace
