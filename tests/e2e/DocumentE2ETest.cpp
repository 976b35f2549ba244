// Documents of many pages through the route a desktop shortcut takes: the
// real HotKey_Q9X3 with "Document" on for File, `--run file` for each page
// from the simulated Pelorix Q9X3 (which numbers its sheets), then `--finish`
// or `--discard`. The pages are checked by what they show: the sheet number
// the device drew on each.

#include "../monitor/RealProgram.h"
#include "../profiles/StubCalls.h"
#include "PelorixDevice.h"
#include "SandboxQt.h"
#include "StoredSettings.h"
#include "imaging/DocumentStage.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <signal.h>
#include <tiffio.h>

namespace {

QString pelorix() {
    return platform::folders::documents() + "/Pelorix/";
}

QString stageFolder() {
    return pelorix() + QString::fromStdString(imaging::DocumentStage::folderName("File"));
}

QString runTool(const QString& program, const QStringList& args, int* status = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    if (status) *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// The sheet numbers of a PDF's pages, in order, rendered at 50 dpi in grey.
std::vector<int> pdfSheets(const QString& pdf) {
    int status = -1;
    const QString info = runTool("pdfinfo", {pdf}, &status);
    EXPECT_EQ(status, 0) << info.toStdString();
    const int pages = QRegularExpression(R"(Pages: +(\d+))").match(info).captured(1).toInt();
    std::vector<int> sheets;
    for (int n = 1; n <= pages; ++n) {
        const QString out = testsupport::qt::sandboxPath("render");
        runTool("pdftoppm", {"-r", "50", "-gray", "-f", QString::number(n), "-l",
                             QString::number(n), "-singlefile", pdf, out});
        const QImage page(out + ".pgm");
        EXPECT_FALSE(page.isNull()) << n;
        sheets.push_back(testsupport::sheetNumber([&](double x, double y) {
            return qGray(page.pixel(int(x / 25.4 * 50), int(y / 25.4 * 50)));
        }));
    }
    return sheets;
}

// The sheet numbers of a TIFF's directories, in order.
std::vector<int> tiffSheets(const QString& path) {
    std::vector<int> sheets;
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif) return sheets;
    do {
        std::uint32_t w = 0, h = 0;
        float dpi = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &dpi);
        std::vector<std::uint32_t> rgba(std::size_t(w) * h);
        if (!TIFFReadRGBAImageOriented(tif, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0)) break;
        sheets.push_back(testsupport::sheetNumber([&](double x, double y) {
            const std::uint32_t v =
                rgba[std::size_t(y / 25.4 * dpi) * w + std::size_t(x / 25.4 * dpi)];
            return int(TIFFGetG(v));
        }));
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return sheets;
}

class DocumentE2E : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef HOTKEY_TEST_HOOKS
        GTEST_SKIP() << "the program's trace hook is not built (-DHOTKEY_TEST_HOOKS=ON)";
#endif
        stubcalls::useStubsOnPath();
        QDir(pelorix()).removeRecursively();
        device_.numberSheets();
        startPanel();
    }

    void TearDown() override {
        panel_.terminate();
        panel_.waitForFinished(30000);
    }

    void startPanel() {
        const int before = program_.trace().count("listening");
        panel_.start(program_.wrapper(), {});
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return program_.trace().count("listening") > before;
        })) << program_.trace().join('\n').toStdString();
    }

    // A later instance with these arguments, as a desktop shortcut starts it;
    // waits for the trace line that ends what it asked for.
    void request(const QStringList& args, const QString& endLine) {
        const auto count = [&] { return program_.trace().count(endLine); };
        const int before = count();
        QProcess later;
        later.start(program_.wrapper(), args);
        ASSERT_TRUE(later.waitForFinished(60000));
        ASSERT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return count() > before; }, std::chrono::seconds(120)))
            << endLine.toStdString() << "\n"
            << program_.trace().join('\n').toStdString();
    }
    void press() {
        request({"--run", "file"}, "dispatch run ended");
    }
    void finish() {
        request({"--finish"}, "request FINISH: OK");
    }
    QStringList documentLines() const {
        return program_.trace().filter(QRegularExpression("^document "));
    }
    // Waits for the document's trace line (the request is answered first),
    // the count-th of its kind when an earlier document wrote one too.
    void waitForDocumentLine(const QString& prefix, qsizetype count = 1) {
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return documentLines().filter(QRegularExpression("^" + prefix)).size() >= count;
        })) << program_.trace().join('\n').toStdString();
    }

    testsupport::PelorixDevice device_;
    QProcess panel_;
    RealProgram program_;
};

struct Case {
    const char* name;
    int fileType;  // 9 Pdf, 1 Tif
    int mode;      // 0 colour, 1 grey, 2 black and white
    int pages;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class DocumentCases : public DocumentE2E, public ::testing::WithParamInterface<Case> {};

// N presses, then Finish: one file under the next free name whose pages are
// the sheets in the order they were scanned, each an A4 page.
TEST_P(DocumentCases, PressesThenFinishMakeOneFileOfThePagesInOrder) {
    const Case c = GetParam();
    testsupport::storeDword("File", "Document", 1);
    testsupport::storeDword("File", "Filetype", c.fileType);
    testsupport::storeDword("File", "Scanmode", c.mode);
    testsupport::storeDword("File", "Imagequality", 0);  // 50 dpi: 50 pages stay quick
    for (int i = 0; i < c.pages; ++i) press();
    // Nothing is written before Finish; the pages wait in the stage.
    EXPECT_TRUE(QDir(pelorix()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(documentLines().size(), c.pages);
    finish();
    waitForDocumentLine("document File: " + QString::number(c.pages) + " pages in ");
    const QString ext = c.fileType == 9 ? "Pdf" : "Tif";
    const QString path = pelorix() + "File0001." + ext;
    ASSERT_TRUE(QFileInfo::exists(path)) << QDir(pelorix()).entryList().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(stageFolder()));
    std::vector<int> expected(static_cast<std::size_t>(c.pages));
    for (int i = 0; i < c.pages; ++i) expected[static_cast<std::size_t>(i)] = i + 1;
    if (c.fileType == 9) {
        int status = -1;
        const QString check = runTool("qpdf", {"--check", path}, &status);
        EXPECT_EQ(status, 0) << check.toStdString();
        const QString info = runTool("pdfinfo", {"-f", "1", "-l", "9999", path});
        int sizes = 0;
        auto it = QRegularExpression(R"(size: +([0-9.]+) x ([0-9.]+) pts)").globalMatch(info);
        while (it.hasNext()) {
            const auto m = it.next();
            ++sizes;
            EXPECT_NEAR(m.captured(1).toDouble(), 595, 1) << info.toStdString();
            EXPECT_NEAR(m.captured(2).toDouble(), 842, 1) << info.toStdString();
        }
        EXPECT_EQ(sizes, c.pages) << info.toStdString();
        EXPECT_EQ(pdfSheets(path), expected);
    } else {
        int status = -1;
        const QString info = runTool("tiffinfo", {path}, &status);
        EXPECT_EQ(status, 0) << info.toStdString();
        EXPECT_EQ(tiffSheets(path), expected);
    }
    EXPECT_TRUE(program_.messages().isEmpty()) << program_.messages().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DocumentCases,
    ::testing::Values(Case{"PdfColour1", 9, 0, 1}, Case{"PdfColour3", 9, 0, 3},
                      Case{"PdfGrey3", 9, 1, 3}, Case{"PdfBlackAndWhite3", 9, 2, 3},
                      Case{"TifColour3", 1, 0, 3}, Case{"TifBlackAndWhite3", 1, 2, 3},
                      Case{"PdfGrey50", 9, 1, 50}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A one-page document is byte for byte the single Pdf scan of the same sheet.
TEST_F(DocumentE2E, AOnePageDocumentIsTheSingleScan) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        QDir(pelorix()).removeRecursively();
        testsupport::storeDword("File", "Filetype", 9);
        testsupport::storeDword("File", "Scanmode", mode);
        testsupport::storeDword("File", "Imagequality", 2);
        testsupport::storeDword("File", "Document", 0);
        device_.numberSheets();
        press();
        testsupport::storeDword("File", "Document", 1);
        device_.numberSheets();  // the same sheet again
        press();
        finish();
        waitForDocumentLine(QStringLiteral("document File: 1 pages in .*File0002.Pdf"), mode + 1);
        QFile single(pelorix() + "File0001.Pdf"), document(pelorix() + "File0002.Pdf");
        ASSERT_TRUE(single.open(QIODevice::ReadOnly));
        ASSERT_TRUE(document.open(QIODevice::ReadOnly));
        const QByteArray a = single.readAll(), b = document.readAll();
        EXPECT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b);
    }
}

// A scan that fails adds no page and keeps the pages before it.
TEST_F(DocumentE2E, AFailedScanAddsNoPage) {
    testsupport::storeDword("File", "Document", 1);
    testsupport::storeDword("File", "Filetype", 9);
    testsupport::storeDword("File", "Imagequality", 0);
    press();
    device_.setStatus("jammed");
    press();
    EXPECT_FALSE(program_.messages().isEmpty()) << "the jam is reported";
    device_.setStatus("io-error@100");  // mid-page
    press();
    device_.setStatus("none");
    press();
    ASSERT_EQ(documentLines(), QStringList({"document File: page 1", "document File: page 2"}));
    finish();
    waitForDocumentLine("document File: 2 pages");
    // Sheet 2 went to the page that failed mid-way.
    EXPECT_EQ(pdfSheets(pelorix() + "File0001.Pdf"), std::vector<int>({1, 3}));
}

// The panel killed with a document open: the pages stay, and the next start
// finishes them.
TEST_F(DocumentE2E, PagesSurviveAKilledPanel) {
    testsupport::storeDword("File", "Document", 1);
    testsupport::storeDword("File", "Filetype", 9);
    testsupport::storeDword("File", "Scanmode", 2);
    testsupport::storeDword("File", "Imagequality", 0);
    for (int i = 0; i < 3; ++i) press();
    ::kill(static_cast<pid_t>(panel_.processId()), SIGKILL);
    ASSERT_TRUE(panel_.waitForFinished(30000));
    EXPECT_TRUE(QFileInfo::exists(stageFolder()));
    startPanel();
    press();
    finish();
    waitForDocumentLine("document File: 4 pages");
    EXPECT_EQ(pdfSheets(pelorix() + "File0001.Pdf"), std::vector<int>({1, 2, 3, 4}));
}

// Discard ends the document without a file; the next press starts a new one.
TEST_F(DocumentE2E, DiscardLeavesNothing) {
    testsupport::storeDword("File", "Document", 1);
    testsupport::storeDword("File", "Filetype", 9);
    testsupport::storeDword("File", "Imagequality", 0);
    press();
    press();
    request({"--discard"}, "request DISCARD: OK");
    waitForDocumentLine("document File: discarded");
    EXPECT_FALSE(QFileInfo::exists(stageFolder()));
    EXPECT_TRUE(
        QDir(pelorix()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    press();
    finish();
    waitForDocumentLine("document File: 1 pages");
    EXPECT_EQ(pdfSheets(pelorix() + "File0001.Pdf"), std::vector<int>({3}));
}

}  // namespace
