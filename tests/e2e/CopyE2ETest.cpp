// A press on the panel's Copy button scans from the SANE test device through
// a hidden Copy page and prints on the PDF queue of a real CUPS server of the
// test's own (tests/support/private-cups.sh); what the server received and
// what the queue printed are read back.

#include "CupsJobs.h"
#include "PanelFixture.h"
#include "Sandbox.h"
#include "panel/CJSmartPanel.h"
#include "platform/CRegSettings.h"
#include "platform/Folders.h"
#include "platform/RecordingPrompt.h"
#include "profiles/PanelFactories.h"
#include "profiles/ProfileRunners.h"
#include "widgets/CSkinButton.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QTest>

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kPanelCopy = 1006;
const QString kQueue = QStringLiteral("PDF");

// The jobs of the PDF queue, newest last.
std::vector<int> queueJobs() {
    return testsupport::cupsJobIds(kQueue.toUtf8().constData());
}

// What the queue printed for the job: "<title>-job_<id>.pdf" in the folder
// the test's own server prints to. Empty when there is none.
QString printedOutput(int id) {
    const QDir out(qEnvironmentVariable("HOTKEY_CUPS_OUT"));
    if (out.path().isEmpty() || out.path() == ".") return {};
    const QStringList found =
        out.entryList({QStringLiteral("*-job_%1.pdf").arg(id)}, QDir::Files | QDir::Readable);
    return found.isEmpty() ? QString() : out.filePath(found.first());
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Share of dark pixels on the page rendered at 20 dpi.
double darkShare(const QString& pdf) {
    const QString base = QString::fromStdString(testsupport::sandbox()) + "/rendered";
    run("pdftoppm", {"-r", "20", "-gray", "-png", "-singlefile", pdf, base});
    const QImage page(base + ".png");
    if (page.isNull()) return 0;
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 64;
    return double(dark) / (page.width() * page.height());
}

// Every job of every queue of the server.
std::vector<int> allJobs() {
    return testsupport::cupsJobIds();
}

// The queue of a job.
QString queueOf(int id) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    QString queue;
    for (int i = 0; i < n; ++i)
        if (jobs[i].id == id) queue = QString::fromUtf8(jobs[i].dest);
    cupsFreeJobs(n, jobs);
    return queue;
}

// The jobs that came after those before.
std::vector<int> newJobs(const std::vector<int>& before) {
    std::vector<int> added;
    for (int job : allJobs())
        if (!std::binary_search(before.begin(), before.end(), job)) added.push_back(job);
    return added;
}

QString storedText(const char* name) {
    platform::LogPromptService quiet;
    CRegSettings reg(quiet);
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "Copy");
    QString value;
    reg.ReadString(QString::fromLatin1(name), value, QStringLiteral("<none>"));
    return value;
}

void storeQueue(const QString& queue) {
    platform::LogPromptService quiet;
    CRegSettings reg(quiet);
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "Copy");
    reg.WriteString("Print Queue", queue);
}

void store(std::initializer_list<std::pair<const char*, int>> values, const QString& copies) {
    platform::LogPromptService quiet;
    CRegSettings reg(quiet);
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "Copy");
    for (const auto& [name, value] : values)
        reg.WriteDword(QString::fromLatin1(name), static_cast<std::uint32_t>(value));
    reg.WriteString("Print Number", copies);
}

class CopyE2E : public testsupport::PanelFixture {
  protected:
    void pressCopy() { click(kPanelCopy); }

    // The index of a test queue of the test's own CUPS server; empty, with
    // why, when there is none. Real printers are never used.
    static std::optional<int> testQueue(const QString& name, std::string& why) {
        if (!testsupport::cupsServerReachable()) {
            why = "no CUPS server reachable at " + std::string(cupsServer()) +
                  " (ctest runs this test beside its own, tests/support/private-cups.sh)";
            return std::nullopt;
        }
        const int queue = QPrinterInfo::availablePrinterNames().indexOf(name);
        if (queue < 0) {
            why = "the CUPS server has no queue named " + name.toStdString();
            return std::nullopt;
        }
        return queue;
    }
};

TEST_F(CopyE2E, PressScansAndPrintsTheChosenCopiesAtActualSize) {
    std::string why;
    const std::optional<int> queue = testQueue(kQueue, why);
    ASSERT_TRUE(queue) << why;

    // Grey at 50 dpi, actual size, seven copies in black and white, on the PDF queue.
    store({{"Print Name", *queue},
           {"Imagequality", 0},
           {"Scanmode", 1},
           {"Fit to paper", 0},
           {"Print Mode", 1}},
          "7");
    const std::vector<int> before = queueJobs();
    pressCopy();
    EXPECT_TRUE(prompt.records().empty()) << prompt.messages().join('|').toStdString();
    EXPECT_TRUE(panel->control(kPanelCopy)->isEnabled());

    // Other tests may print on the queue meanwhile; ours is the new job
    // with seven copies.
    int id = 0;
    for (int job : queueJobs())
        if (!std::binary_search(before.begin(), before.end(), job) &&
            testsupport::cupsJob(job).copies == 7)
            id = job;
    ASSERT_GT(id, 0) << "no job with seven copies reached the PDF queue";
    const testsupport::CupsJob info = testsupport::endedCupsJob(id);
    EXPECT_EQ(info.state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(info.name, "Image Printing ");
    EXPECT_EQ(info.colorMode, "monochrome");
    EXPECT_NE(
        run("lpstat", {"-W", "completed", "-o", kQueue}).indexOf(QStringLiteral("PDF-%1 ").arg(id)),
        -1);

    // The A4 scan at 50 dpi (413 x 584 pixels), drawn at its physical size:
    // 50 pixels to the inch on the printer's own A4 paper.
    const QString document = QString::fromStdString(testsupport::sandbox()) + "/job.pdf";
    ASSERT_TRUE(testsupport::fetchCupsDocument(id, document));
    const testsupport::PrintedPage sent = testsupport::printedPage(document);
    EXPECT_EQ(sent.paper, "A4");
    EXPECT_EQ(sent.width, 413);
    EXPECT_EQ(sent.height, 584);
    EXPECT_EQ(sent.colour, "gray");
    EXPECT_NEAR(sent.xPpi, 50, 1);
    EXPECT_NEAR(sent.yPpi, 50, 1);

    // What the queue made of it shows the same picture (the test device
    // scans solid black), filling the page up to its margins.
    const QString output = printedOutput(id);
    ASSERT_FALSE(output.isEmpty()) << "the queue printed nothing for job " << id;
    const testsupport::PrintedPage printed = testsupport::printedPage(output);
    EXPECT_EQ(printed.paper, "A4");
    EXPECT_EQ(printed.width, 413);
    EXPECT_EQ(printed.height, 584);
    EXPECT_NEAR(printed.xPpi, 50, 1);
    EXPECT_NEAR(printed.yPpi, 50, 1);
    EXPECT_GT(darkShare(output), 0.9);
}

// A fresh Copy profile that fits the scan to the paper prints on the queue's
// own default paper (A4 on the PDF queue), not on the first it lists,
// even where the locale would print on Letter.
TEST_F(CopyE2E, AFreshProfilePrintsOnThePrintersOwnPaper) {
    std::string why;
    const std::optional<int> queue = testQueue(kQueue, why);
    ASSERT_TRUE(queue) << why;
    struct Env {
        QByteArray paper = qgetenv("LC_PAPER");
        Env() { qputenv("LC_PAPER", "en_US.UTF-8"); }
        ~Env() { qputenv("LC_PAPER", paper); }
    } env;
    store({{"Print Name", *queue}, {"Imagequality", 0}, {"Fit to paper", 1}}, "3");
    const std::vector<int> before = queueJobs();
    pressCopy();
    EXPECT_TRUE(prompt.records().empty()) << prompt.messages().join('|').toStdString();

    int id = 0;
    for (int job : queueJobs())
        if (!std::binary_search(before.begin(), before.end(), job) &&
            testsupport::cupsJob(job).copies == 3)
            id = job;
    ASSERT_GT(id, 0) << "no job with three copies reached the PDF queue";
    const QString document = QString::fromStdString(testsupport::sandbox()) + "/fresh.pdf";
    ASSERT_TRUE(testsupport::fetchCupsDocument(id, document));
    EXPECT_EQ(testsupport::printedPage(document).paper, "A4");
}

// A queue that rejects jobs: the message names the queue and why, unlike
// the plain failed print and the missing print service.
TEST_F(CopyE2E, AQueueThatRefusesJobsIsNamedAsTheCause) {
    std::string why;
    const std::optional<int> queue = testQueue(QStringLiteral("PDF-refusing"), why);
    ASSERT_TRUE(queue) << why;
    store({{"Print Name", *queue}, {"Imagequality", 0}}, "1");
    pressCopy();
    ASSERT_EQ(prompt.messages().size(), 1);
    const QString message = prompt.messages()[0];
    EXPECT_TRUE(message.contains("打印机 PDF-refusing 现在不接受作业")) << message.toStdString();
    EXPECT_NE(message, QStringLiteral("打印没成功..."));
    EXPECT_TRUE(panel->control(kPanelCopy)->isEnabled());
}

// The print system cannot be reached: no printer is listed, and the press
// says that the print service is missing; it neither scans nor prints.
TEST_F(CopyE2E, WithoutAPrinterThePressScansNothing) {
    // The print system's address points at a socket nobody listens on, for
    // this test only.
    struct DeadServer {
        QByteArray saved = qgetenv("CUPS_SERVER");
        DeadServer() {
            qputenv("CUPS_SERVER",
                    QFile::encodeName(QString::fromStdString(testsupport::sandbox()) +
                                      "/no-cups.sock"));
            cupsSetServer(nullptr);  // read the variable again
        }
        ~DeadServer() {
            if (saved.isNull())
                qunsetenv("CUPS_SERVER");
            else
                qputenv("CUPS_SERVER", saved);
            cupsSetServer(nullptr);
        }
    } dead;
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());

    store({{"Imagequality", 0}}, "1");
    const QByteArray before = [] {
        QFile f(platform::folders::settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    pressCopy();
    // A scan would have been followed by a print attempt and its messages.
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages()[0].contains("打印服务未运行"))
        << prompt.messages()[0].toStdString();
    EXPECT_TRUE(prompt.messages()[0].contains("cups")) << prompt.messages()[0].toStdString();
    QFile f(platform::folders::settingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);  // nothing saved
    EXPECT_TRUE(panel->control(kPanelCopy)->isEnabled());
}

// A fresh Copy profile prints on the system's default destination, as
// `lpstat -d` names it, not on the queue that sorts first.
TEST_F(CopyE2E, AFreshProfilePrintsOnTheSystemsDefaultDestination) {
    std::string why;
    ASSERT_TRUE(testQueue(kQueue, why)) << why;
    const QString said = run("lpstat", {"-d"});
    const QString prefix = QStringLiteral("system default destination: ");
    ASSERT_TRUE(said.startsWith(prefix)) << said.toStdString();
    const QString expected = said.mid(prefix.size()).trimmed();
    // The test's own server makes its PDF queue the default printer.
    ASSERT_EQ(expected, kQueue);

    store({{"Imagequality", 0}}, "2");
    const std::vector<int> before = allJobs();
    pressCopy();
    EXPECT_TRUE(prompt.records().empty()) << prompt.messages().join('|').toStdString();
    const std::vector<int> added = newJobs(before);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(queueOf(added[0]), expected);
    EXPECT_EQ(testsupport::cupsJob(added[0]).copies, 2);
    EXPECT_EQ(storedText("Print Queue"), expected);
}

// The stored queue's name wins over its stored position, which other
// queues may have moved; a stored queue that is gone stops the press
// before it scans, with the queue's name, and nothing prints elsewhere.
TEST_F(CopyE2E, TheStoredQueueFollowsItsNameAndAGoneOneStopsThePress) {
    std::string why;
    const std::optional<int> refusing = testQueue(QStringLiteral("PDF-refusing"), why);
    ASSERT_TRUE(refusing) << why;
    ASSERT_TRUE(testQueue(kQueue, why)) << why;

    store({{"Print Name", *refusing}, {"Imagequality", 0}}, "1");
    storeQueue(kQueue);
    std::vector<int> before = allJobs();
    pressCopy();
    EXPECT_TRUE(prompt.records().empty()) << prompt.messages().join('|').toStdString();
    std::vector<int> added = newJobs(before);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(queueOf(added[0]), kQueue);

    storeQueue(QStringLiteral("Removed-queue"));
    before = allJobs();
    pressCopy();
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages()[0].contains("Removed-queue"))
        << prompt.messages()[0].toStdString();
    EXPECT_TRUE(newJobs(before).empty());
    EXPECT_EQ(storedText("Print Queue"), "Removed-queue");
    EXPECT_TRUE(panel->control(kPanelCopy)->isEnabled());
}

}  // namespace
