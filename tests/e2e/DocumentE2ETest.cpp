// Documents of many pages through the route a desktop shortcut takes: the
// real HotKey_Q9X3 with "Document" on for File, `--run file` for each page
// from the simulated Pelorix Q9X3 (which numbers its sheets), then `--finish`
// or `--discard`. The pages are checked by what they show: the sheet number
// the device drew on each.

#include "RunningProgram.h"
#include "SandboxQt.h"
#include "StoredSettings.h"
#include "TestFiles.h"
#include "imaging/DocumentStage.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <signal.h>
#include <tiffio.h>

namespace {

using e2e::pelorix;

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

// A sheet for the simulated scanner (a PPM of A4 at 300 dpi) with one line
// of words, so recognition can tell the pages apart.
QString wordSheet(const QString& words) {
    QImage page(2480, 3508, QImage::Format_RGB888);
    page.fill(Qt::white);
    QPainter p(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(110);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(300, 900, words);
    p.end();
    const QString path = testsupport::qt::sandboxPath("sheet-" + words.section(' ', 0, 0) + ".ppm");
    EXPECT_TRUE(page.save(path, "PPM"));
    return path;
}

// Where the Fax function puts what the fax program sends, and the program.
struct FaxPlaces {
    QString folder = platform::folders::data() + "/twain_32/Q9X3/";
    QString program = folder + "SendFax";
    QString picture = folder + "fax/fax.bmp";
    QString document = folder + "fax/fax.pdf";
};

using testsupport::readFile;

class DocumentE2E : public e2e::RunningProgram {
  protected:
    void SetUp() override {
        RunningProgram::SetUp();
        if (IsSkipped()) return;
        device_.numberSheets();
        startPanel();
    }

    void press(const QString& function = "file") { runFunction(function); }
    void finish() { request({"--finish"}, "request FINISH: OK"); }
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

    void restartPanel() {
        panel_.terminate();
        panel_.waitForFinished(30000);
        startPanel();
    }
    // A File document of three pages open when the panel is killed.
    void killPanelWithThreePages() {
        testsupport::storeDword("File", "Document", 1);
        testsupport::storeDword("File", "Filetype", 9);
        testsupport::storeDword("File", "Scanmode", 2);
        testsupport::storeDword("File", "Imagequality", 0);
        for (int i = 0; i < 3; ++i) press();
        ::kill(static_cast<pid_t>(panel_.processId()), SIGKILL);
        ASSERT_TRUE(panel_.waitForFinished(30000));
    }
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

// The other functions that collect documents: Finish hands the one file of
// every page on as the function hands a single scan's file.
struct FunctionCase {
    const char* name;
    const char* run;      // --run FUNCTION
    const char* section;  // settings section
    const char* file;     // the finished document's name
    std::function<void(DocumentE2E&)> before;
    std::function<void(const QString& document)> check;
};

void PrintTo(const FunctionCase& c, std::ostream* os) {
    *os << c.name;
}

class FunctionDocuments : public DocumentE2E, public ::testing::WithParamInterface<FunctionCase> {
  public:
    void restart() { restartPanel(); }
    // The device's page for each press, when the case sets them.
    QStringList sheets;
};

// Between the first and the second page a press finds the scanner jammed:
// it adds no page and keeps the page before it.
TEST_P(FunctionDocuments, ThreePagesAndAJamThenFinishHandOnOneDocument) {
    const FunctionCase c = GetParam();
    testsupport::storeDword(c.section, "Document", 1);
    c.before(*this);
    for (int i = 0; i < 3; ++i) {
        // The device reads its page at each start.
        if (!sheets.isEmpty()) device_.set("page", sheets[i].toStdString());
        press(c.run);
        if (i == 0) {
            device_.setStatus("jammed");
            press(c.run);
            device_.setStatus("none");
        }
    }
    EXPECT_EQ(documentLines(), QStringList({QStringLiteral("document %1: page 1").arg(c.section),
                                            QStringLiteral("document %1: page 2").arg(c.section),
                                            QStringLiteral("document %1: page 3").arg(c.section)}))
        << program_.trace().join('\n').toStdString();
    EXPECT_TRUE(QDir(pelorix()).entryList(QDir::Files).isEmpty());
    finish();
    waitForDocumentLine(QStringLiteral("document %1: 3 pages in .*%2").arg(c.section, c.file));
    c.check(pelorix() + c.file);
    EXPECT_FALSE(QFileInfo::exists(
        pelorix() + QString::fromStdString(imaging::DocumentStage::folderName(c.section))));
    // The jam, and nothing else, was told.
    EXPECT_EQ(program_.messages().size(), 1) << program_.messages().join('\n').toStdString();
}

const QStringList kOcrWords{"Alpha", "Bravo", "Charlie"};

INSTANTIATE_TEST_SUITE_P(
    Table, FunctionDocuments,
    ::testing::Values(
        // OCR: a TIFF of the pages, and the recognition program's searchable
        // PDF of every page with each page's words, in order.
        FunctionCase{"Ocr", "ocr", "Ocr", "Ocr0001.Tif",
                     [](DocumentE2E& t) {
                         auto& self = static_cast<FunctionDocuments&>(t);
                         const QString etc = e2e::registerOcrProgram();
                         ASSERT_FALSE(etc.isEmpty());
                         qputenv("XDG_CONFIG_DIRS", etc.toUtf8());
                         self.restart();
                         testsupport::storeDword("Ocr", "Filetype", 0);      // Tif
                         testsupport::storeDword("Ocr", "Scanmode", 1);      // grey
                         testsupport::storeDword("Ocr", "Imagequality", 2);  // 150 dpi
                         // Each press takes the next sheet of words.
                         for (const QString& word : kOcrWords)
                             self.sheets << wordSheet(word + " page of the contract");
                     },
                     [](const QString& tif) {
                         EXPECT_EQ(tiffSheets(tif), std::vector<int>({1, 2, 3}));
                         const QString pdf = tif.left(tif.size() - 3) + "pdf";
                         ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(pdf); },
                                                            std::chrono::minutes(10)))
                             << pdf.toStdString();
                         int status = -1;
                         const QString info = runTool("pdfinfo", {pdf}, &status);
                         EXPECT_TRUE(info.contains(QRegularExpression(R"(Pages: +3\n)")))
                             << info.toStdString();
                         const QString text = runTool("pdftotext", {pdf, "-"});
                         qsizetype at = -1;
                         for (const QString& word : kOcrWords) {
                             const qsizetype found =
                                 text.indexOf(word, at + 1, Qt::CaseInsensitive);
                             EXPECT_GT(found, at)
                                 << word.toStdString() << " in " << text.toStdString();
                             at = std::max(at, found);
                         }
                     }},
        // Fax: one PDF of black-and-white pages, placed where the fax program
        // takes it, and the fax program started.
        FunctionCase{
            "Fax", "fax", "Fax", "Fax0001.Pdf",
            [](DocumentE2E&) {
                const FaxPlaces fixed;
                QDir().mkpath(fixed.folder);
                QFile stub(fixed.program);
                ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
                stub.write(QStringLiteral("#!/bin/sh\ncp '%1' '%2.part' && mv '%2.part' '%2'\n")
                               .arg(fixed.document, testsupport::qt::sandboxPath("faxed.pdf"))
                               .toUtf8());
                stub.close();
                stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            },
            [](const QString& pdf) {
                EXPECT_EQ(pdfSheets(pdf), std::vector<int>({1, 2, 3}));
                const QString faxed = testsupport::qt::sandboxPath("faxed.pdf");
                ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(faxed); }));
                EXPECT_TRUE(readFile(faxed) == readFile(pdf));
                EXPECT_FALSE(QFileInfo::exists(FaxPlaces().picture));
                // Black and white at 200 dpi, one image a page.
                const QString images = runTool("pdfimages", {"-list", pdf});
                const auto rows = images.split('\n', Qt::SkipEmptyParts).mid(2);
                ASSERT_EQ(rows.size(), 3) << images.toStdString();
                for (const QString& row : rows) {
                    const QStringList cols = row.simplified().split(' ');
                    ASSERT_GE(cols.size(), 14) << row.toStdString();
                    EXPECT_EQ(cols[7], "1") << row.toStdString();     // bpc
                    EXPECT_EQ(cols[12], "200") << row.toStdString();  // x-ppi
                }
            }}),
    [](const ::testing::TestParamInfo<FunctionCase>& info) {
        return std::string(info.param.name);
    });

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

// The panel killed with a document open: the pages stay. Started again by
// hand, the panel offers to finish the document (the trace answers Yes),
// and Finish gives the three pages.
TEST_F(DocumentE2E, AKilledPanelsDocumentIsOfferedAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(killPanelWithThreePages());
    EXPECT_TRUE(QFileInfo::exists(stageFolder()));
    startPanel();
    waitForDocumentLine("document File: waiting with 3 pages");
    waitForDocumentLine("document File: 3 pages in ");
    // One question (icon 4), naming the pages.
    const QStringList asked = program_.messages();
    ASSERT_EQ(asked.size(), 1) << asked.join('\n').toStdString();
    EXPECT_TRUE(asked[0].contains("icon=4") && asked[0].contains("3")) << asked[0].toStdString();
    EXPECT_EQ(pdfSheets(pelorix() + "File0001.Pdf"), std::vector<int>({1, 2, 3}));
    EXPECT_FALSE(QFileInfo::exists(stageFolder()));
}

// Started again by a press, the program says that a document waits and how
// to finish it, and the press of the document's function adds a page.
TEST_F(DocumentE2E, AKilledPanelsDocumentWaitsForAPressStart) {
    ASSERT_NO_FATAL_FAILURE(killPanelWithThreePages());
    startPanel({"--run", "file"});
    waitForDocumentLine("document File: page 4");
    // The notification says how to finish or discard it.
    const auto waiting = [&] {
        return program_.trace().filter("notification: ").filter("--finish").filter("--discard");
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return !waiting().isEmpty(); }))
        << program_.trace().join('\n').toStdString();
    EXPECT_TRUE(program_.messages().isEmpty()) << program_.messages().join('\n').toStdString();
    finish();
    waitForDocumentLine("document File: 4 pages");
    EXPECT_EQ(pdfSheets(pelorix() + "File0001.Pdf"), std::vector<int>({1, 2, 3, 4}));
}

// While a document is open, another function's press is dropped as a press
// while a function runs is, with the reason; the document's own function
// still adds pages.
TEST_F(DocumentE2E, OtherFunctionsArePressesWhileBusy) {
    testsupport::storeDword("File", "Document", 1);
    testsupport::storeDword("File", "Filetype", 9);
    testsupport::storeDword("File", "Imagequality", 0);
    testsupport::storeDword("Copy", "Imagequality", 0);
    press();
    for (const char* other : {"copy", "email", "ocr", "fax", "app1"}) {
        SCOPED_TRACE(other);
        request({"--run", other}, "dispatch run: dropped, a document of CJFile is open", 1);
    }
    press();
    const QStringList dropped = program_.trace().filter("notification: ");
    // Each names the function that was not run and how to end the document.
    EXPECT_EQ(dropped.filter("没有运行").filter("--finish").size(), 5)
        << dropped.join('\n').toStdString();
    // Nothing else ran: no scan of another function, no file.
    EXPECT_EQ(program_.trace().filter(QRegularExpression("^dispatch run: CJ")).size(), 2);
    finish();
    waitForDocumentLine("document File: 2 pages");
    EXPECT_EQ(pdfSheets(pelorix() + "File0001.Pdf"), std::vector<int>({1, 2}));
    EXPECT_EQ(QDir(pelorix()).entryList(QDir::Files), QStringList({"File0001.Pdf"}));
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
