/*
 * Tests the scan sequence against the test scanning device: which parameters each profile and
 * index picks, the size and depth of the page that arrives, which intermediate and output files
 * each profile and type leaves, how a device failure or a cancel ends a scan, and when the page's
 * pixels are held and released. Most tests build a FakePage, which answers the sequence's
 * questions from public fields the test sets, and pass it to AcquireImage. The page's imaging
 * control then reports what was scanned. Messages go to a RecordingPrompt, so a test can check
 * that none, or exactly one, was shown.
 */
#include "Sandbox.h"

#include "platform/ErrorText.h"
#include "platform/Folders.h"
#include "platform/RecordingPrompt.h"
#include "profiles/OutputNaming.h"
#include "profiles/ScanProgress.h"
#include "profiles/ScanSequence.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

using namespace profiles;
using acquisition::PixelMode;

namespace {

// The test device offers whole millimetres and cuts partial pixels.
int pixels(std::int32_t twips, int dpi) {
    // Rounds to whole millimetres first, then to pixels. For example, 4320 twips (3 in) at 50 dpi
    // is 76.2 mm, rounded to 76, and 76 / 25.4 * 50 = 149.6, floored to 149.
    const double mm = std::round(twips / 1440.0 * 25.4);
    // The 1e-6 stops an exact result from falling just short. 7200 twips is 127 mm, and 127 / 25.4
    // * 300 must give 1500 even if the division lands a hair below it.
    return static_cast<int>(std::floor(mm / 25.4 * dpi + 1e-6));
}

// Stands in for a scanning page. Each override returns a public field that a test sets before
// AcquireImage. The defaults are resolution index 0, mode index 1, area index 3 and type Bmp, and
// own stays empty unless a test gives the page its own parameters.
class FakePage : public ScanPage {
  public:
    FakePage(ScanProfile profile, platform::PromptService& prompts)
        : profile_(profile), prompts_(prompts) {}
    ScanProfile scanProfile() const override { return profile_; }
    acquisition::CLead& imagingControl() override { return lead; }
    QWidget* scanOwner() override { return &owner; }
    platform::PromptService& prompts() const override { return prompts_; }
    int resolutionIndex() const override { return resolution; }
    int scanModeIndex() const override { return mode; }
    int scanAreaIndex() const override { return area; }
    QString fileType() const override { return type; }
    int brightness() const override { return bright; }
    std::optional<ScanParameters> ownScanParameters() const override { return own; }

    acquisition::CLead lead;
    QWidget owner;  // hidden, as a page that hosts a scan from the panel
    int resolution = 0, mode = 1, area = 3, bright = 0;
    QString type = "Bmp";
    std::optional<ScanParameters> own;

  private:
    ScanProfile profile_;
    // Held by reference, so the RecordingPrompt must outlive the page.
    platform::PromptService& prompts_;
};

// Returns the first n bytes, or an empty array when the file cannot be opened.
QByteArray head(const QString& path, int n) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// Width and height as GraphicsMagick reads them, "" when it cannot.
QString identify(const QString& path) {
    QProcess p;
    p.start("gm", {"identify", "-format", "%w %h", path});
    // Waits at most 30 s. Any nonzero exit gives an empty string, which no expected size equals.
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QString();
}

// File maps indexes 0 to 7 onto the dpi list. Ocr is the same except that index 7 gives 150, and
// Fax gives 200 at every index.
TEST(ScanTables, ParametersByProfileAndIndex) {
    const int dpi[] = {50, 100, 150, 200, 300, 400, 600, 1200};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(scanParameters(ScanProfile::File, i, 0, 0).resolution, dpi[i]);
        EXPECT_EQ(scanParameters(ScanProfile::Ocr, i, 0, 0).resolution, i == 7 ? 150 : dpi[i]);
        EXPECT_EQ(scanParameters(ScanProfile::Fax, i, 0, 0).resolution, 200);
    }
    // Indexes outside every table fall back to 150 dpi, no pixel mode and the first area's size.
    for (int outside : {-1, 8, 99}) {
        const auto p = scanParameters(ScanProfile::Email, outside, outside, outside);
        EXPECT_EQ(p.resolution, 150);
        EXPECT_EQ(p.mode, PixelMode::None);
        EXPECT_EQ(p.widthTwips, 11906);
        EXPECT_EQ(p.heightTwips, 16838);
    }
    EXPECT_EQ(pixelModeForIndex(0), PixelMode::Colour);
    EXPECT_EQ(pixelModeForIndex(1), PixelMode::Grey);
    EXPECT_EQ(pixelModeForIndex(2), PixelMode::BlackWhite);
    // Fax forces bilevel even for index 0, which otherwise maps to colour.
    EXPECT_EQ(scanParameters(ScanProfile::Fax, 0, 0, 0).mode, PixelMode::BlackWhite);
    const std::pair<int, int> areas[] = {
        {11906, 16838}, {12240, 15840}, {5760, 8640}, {4320, 7200}};
    for (int i = 0; i < 4; ++i) {
        const auto p = scanParameters(ScanProfile::Application1, 0, 0, i);
        EXPECT_EQ(std::make_pair(p.widthTwips, p.heightTwips), areas[i]) << i;
    }
}

TEST(ScanSequence, ResolutionRowsScanAtTheirSize) {
    platform::RecordingPrompt prompt;
    struct Row {
        ScanProfile profile;
        int index, dpi;
    } rows[] = {
        {ScanProfile::File, 0, 50},  {ScanProfile::File, 1, 100},  {ScanProfile::File, 2, 150},
        {ScanProfile::File, 3, 200}, {ScanProfile::File, 4, 300},  {ScanProfile::File, 5, 400},
        {ScanProfile::File, 6, 600}, {ScanProfile::File, 7, 1200}, {ScanProfile::File, -1, 150},
        {ScanProfile::Ocr, 7, 150},  {ScanProfile::Fax, 6, 200}};
    // Each row scans a 3 x 5 in page and checks the dpi and the pixel size that pixels() derives,
    // so 300 dpi expects 897 by 1500. Index -1 falls back to 150 dpi, Ocr's index 7 gives 150 and
    // Fax's index 6 gives 200.
    for (const auto& r : rows) {
        FakePage page(r.profile, prompt);
        page.resolution = r.index;
        page.area = 3;  // 3 x 5 in keeps the pages small
        page.type = "Bmp";
        ASSERT_TRUE(AcquireImage(page)) << r.index;
        EXPECT_EQ(page.lead.xResolution(), r.dpi) << r.index;
        EXPECT_EQ(page.lead.width(), pixels(4320, r.dpi)) << r.index;
        EXPECT_EQ(page.lead.height(), pixels(7200, r.dpi)) << r.index;
    }
    EXPECT_TRUE(prompt.records().empty());
}

TEST(ScanSequence, ModeAndAreaRowsGiveTheirDepthAndSize) {
    platform::RecordingPrompt prompt;
    struct Row {
        ScanProfile profile;
        int mode, bits;
    } modes[] = {{ScanProfile::Email, 0, 24},
                 {ScanProfile::Email, 1, 8},
                 {ScanProfile::Email, 2, 1},
                 {ScanProfile::Email, -1, 8},  // the device's own mode
                 {ScanProfile::Fax, 0, 1}};
    // Colour gives 24 bits per pixel, grey 8 and bilevel 1, and Fax gives 1 even when asked for
    // colour.
    for (const auto& m : modes) {
        FakePage page(m.profile, prompt);
        page.mode = m.mode;
        ASSERT_TRUE(AcquireImage(page));
        EXPECT_EQ(page.lead.bitsPerPixel(), m.bits) << m.mode;
    }
    const std::pair<int, int> areas[] = {{11906, 16838}, {12240, 15840}, {5760, 8640},
                                         {4320, 7200},   {11906, 16838}, {11906, 16838}};
    const int areaIndex[] = {0, 1, 2, 3, 4, -1};
    // Scanned at the default 50 dpi. Indexes 4 and -1 fall back to the first size, so 11906 twips
    // becomes 210 mm and 413 pixels.
    for (int i = 0; i < 6; ++i) {
        FakePage page(ScanProfile::File, prompt);
        page.area = areaIndex[i];
        ASSERT_TRUE(AcquireImage(page));
        EXPECT_EQ(page.lead.width(), pixels(areas[i].first, 50)) << areaIndex[i];
        EXPECT_EQ(page.lead.height(), pixels(areas[i].second, 50)) << areaIndex[i];
    }
}

TEST(ScanSequence, TemporaryScanFileOnlyForTheConvertedTypes) {
    platform::RecordingPrompt prompt;
    // The intermediate bitmap of a converted type goes to the private temporary folder for most
    // profiles and to the default folder for Application1.
    const QString privateTemp = *platform::folders::temporary() + "/TempFile001.bmp";
    const QString inDefault = DefaultFolder() + "TempFile001.bmp";
    struct Case {
        ScanProfile profile;
        const char* type;
        QString expected;  // empty: none written
    } cases[] = {
        {ScanProfile::File, "Jpg", privateTemp},
        {ScanProfile::File, "Pdf", privateTemp},
        {ScanProfile::File, "Wmf", {}},
        {ScanProfile::Application1, "Jpg", inDefault},
        {ScanProfile::Application2, "Gif", privateTemp},
        {ScanProfile::Email, "Png", {}},
        {ScanProfile::Ocr, "Jpg", privateTemp},
        {ScanProfile::Ocr, "Tif", {}},
        {ScanProfile::Fax, "Bmp", {}},
    };
    for (const auto& c : cases) {
        // Both candidates are removed first, so a file left by an earlier case cannot decide this
        // one.
        QFile::remove(privateTemp);
        QFile::remove(inDefault);
        FakePage page(c.profile, prompt);
        page.mode = 2;
        page.type = c.type;
        ASSERT_TRUE(AcquireImage(page));
        // Every profile except Fax has a temporary file name, whether or not this type writes it.
        EXPECT_EQ(temporaryScanFile(c.profile).isEmpty(), c.profile == ScanProfile::Fax);
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(QFile::exists(privateTemp) || QFile::exists(inDefault)) << c.type;
            continue;
        }
        // An uncompressed bitmap of the held bilevel page.
        const QByteArray h = head(c.expected, 30);
        // BM starts a BMP file, and byte 28 is its bits-per-pixel field, which must be 1 for the
        // bilevel page. identify must then report the page's own width and height.
        ASSERT_EQ(h.left(2), "BM") << c.type;
        EXPECT_EQ(static_cast<int>(h[28]), 1);
        EXPECT_EQ(identify(c.expected),
                  QStringLiteral("%1 %2").arg(int(page.lead.width())).arg(int(page.lead.height())));
        removeTemporaryScanFile(c.profile);
        EXPECT_FALSE(QFile::exists(c.expected));
    }
}

TEST(ScanSequence, DocPictureIsAJpegInThePelorixFolder) {
    platform::RecordingPrompt prompt;
    // Both a bilevel and a colour page must give the same fixed path and a JPEG that starts with
    // its FF D8 start marker and decodes. Neither may leave the intermediate bitmap behind.
    for (int mode : {2, 0}) {
        QFile::remove(docPictureFile());
        FakePage page(ScanProfile::File, prompt);
        page.mode = mode;
        page.type = "Doc";
        ASSERT_TRUE(AcquireImage(page));
        EXPECT_EQ(docPictureFile(), platform::folders::documents() + "/Pelorix/TempFile001.JPG");
        EXPECT_EQ(head(docPictureFile(), 2), QByteArray("\xFF\xD8"));
        EXPECT_FALSE(identify(docPictureFile()).isEmpty());
        EXPECT_FALSE(QFile::exists(*platform::folders::temporary() + "/TempFile001.bmp"));
    }
}

TEST(ScanSequence, WriteOutputByTypeWritesEveryType) {
    platform::RecordingPrompt prompt;
    QString folder = DefaultFolder();
    // A bilevel page: Tga, Wmf and Emf get 8 bits, Bmp, Png, Pcx, Tif keep 1.
    for (const char* type : {"Bmp", "Tif", "Jpg", "Gif", "Pcx", "Tga", "Png", "Wmf", "Emf"}) {
        FakePage page(ScanProfile::Application2, prompt);
        page.mode = 2;
        page.type = type;
        page.lead.setDeviceOption("test-picture", "Grid");
        ASSERT_TRUE(AcquireImage(page));
        const QString out = MakeOutputName(folder, "Page", type);
        // The name must pass TestOutputFile before anything is written to it.
        ASSERT_TRUE(TestOutputFile(prompt, out));
        WriteOutputByType(page, out, type);
        ASSERT_TRUE(QFile::exists(out)) << type;
        const QByteArray h = head(out, 128);
        const QString t = type;
        // Bits per pixel in each format's header.
        const int bits = t == "Tga"   ? h[16]
                         : t == "Bmp" ? h[28]
                         : t == "Png" ? h[24]
                         : t == "Wmf" ? h[40 + 28 + 28 + 14]  // in the bitmap record
                         : t == "Emf" ? h[108 + 80 + 14]
                                      : -1;
        if (bits != -1) {
            EXPECT_EQ(bits, t == "Bmp" || t == "Png" ? 1 : 8) << type;
        }
        if (t == "Emf") continue;  // no reader here; its records are checked with the control
        if (t == "Wmf") {
            // Rendered at the reader's density; the size is checked with the control.
            EXPECT_FALSE(identify(out).isEmpty());
            continue;
        }
        const QString size =
            QStringLiteral("%1 %2").arg(int(page.lead.width())).arg(int(page.lead.height()));
        EXPECT_EQ(identify(out), size) << type;
    }
    // Application2 keeps its intermediate bitmap, which is removed once every type has been
    // written.
    removeTemporaryScanFile(ScanProfile::Application2);
    EXPECT_TRUE(prompt.records().empty());
}

TEST(ScanSequence, DeviceFailureShowsTheDevicesWordsAndLeavesNoFile) {
    platform::RecordingPrompt prompt;
    const QString temp = *platform::folders::temporary() + "/TempFile001.bmp";
    QFile::remove(temp);
    // Each status becomes the device's read result. prompt.clear() runs first, so each iteration
    // counts only its own message and the last check sees only NO_MEM's.
    for (const char* status :
         {"SANE_STATUS_JAMMED", "SANE_STATUS_NO_DOCS", "SANE_STATUS_COVER_OPEN",
          "SANE_STATUS_DEVICE_BUSY", "SANE_STATUS_IO_ERROR", "SANE_STATUS_NO_MEM"}) {
        prompt.clear();
        FakePage page(ScanProfile::File, prompt);
        page.type = "Jpg";
        page.lead.setDeviceOption("read-return-value", status);
        EXPECT_FALSE(AcquireImage(page)) << status;
        // Each failure gives exactly one message, with the device's name as caption and a stop
        // icon, and must not leave the intermediate bitmap behind.
        ASSERT_EQ(prompt.records().size(), 1u) << status;
        // The device's words, in the user's language.
        EXPECT_EQ(prompt.records()[0].text, platform::userText(page.lead.lastProblem()));
        EXPECT_FALSE(prompt.records()[0].text.isEmpty());
        EXPECT_EQ(prompt.records()[0].caption, "Noname frontend-tester");
        EXPECT_EQ(prompt.records()[0].icon, platform::PromptIcon::Stop);
        EXPECT_FALSE(QFile::exists(temp)) << status;
    }
    // The last one, as the device says it, in the user's language.
    EXPECT_EQ(prompt.messages(),
              QStringList{QCoreApplication::translate("UserText", "Out of memory")});
}

TEST(ScanSequence, CancelInTheProgressWindowEndsSilently) {
    platform::RecordingPrompt prompt;
    removeTemporaryScanFile(ScanProfile::File);
    FakePage page(ScanProfile::File, prompt);
    page.type = "Jpg";
    page.mode = 0;
    page.resolution = 4;
    // A device so slow that the page cannot end before the cancel comes
    // (minutes); Cancel stops it at once.
    page.lead.setDeviceOption("read-limit", "yes");
    page.lead.setDeviceOption("read-limit-size", "4096");
    page.lead.setDeviceOption("read-delay", "yes");
    page.lead.setDeviceOption("read-delay-duration", "200000");
    QString title;
    int percentSeen = -1;
    QTimer poll;
    poll.setInterval(10);
    // Polls every 10 ms for a visible progress dialog with Cancel enabled. Below 1 percent it
    // returns and tries again, so the cancel lands mid-page. It then records the title and
    // percent, saves a picture of the dialog and clicks Cancel. This can only fire if AcquireImage
    // processes events while the page arrives.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<ScanProgressDialog*>(w);
            if (!dialog || !dialog->isVisible() || !dialog->cancelButton()->isEnabled()) continue;
            if (dialog->percent() <= 0) return;
            title = dialog->windowTitle();
            percentSeen = dialog->percent();
            dialog->grab().save(QString::fromStdString(testsupport::sandbox()) + "/progress.png");
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            poll.stop();
        }
    });
    poll.start();
    // A cancelled scan fails without a message and leaves neither an image nor the intermediate
    // bitmap.
    EXPECT_FALSE(AcquireImage(page));
    EXPECT_EQ(title, "Pelorix Q9X3");
    EXPECT_GT(percentSeen, 0);
    EXPECT_LT(percentSeen, 100);
    EXPECT_TRUE(prompt.records().empty());
    EXPECT_FALSE(page.lead.hasImage());
    EXPECT_FALSE(QFile::exists(*platform::folders::temporary() + "/TempFile001.bmp"));
}

TEST(ScanSequence, CopyAppliesItsBrightnessToThePage) {
    platform::RecordingPrompt prompt;
    for (int brightness : {0, 10, -10}) {
        FakePage page(ScanProfile::Copy, prompt);
        // Copy uses the page's own parameters, here 50 dpi grey over 3 x 5 in, instead of the
        // index tables.
        page.own = ScanParameters{50, PixelMode::Grey, 4320, 7200};
        page.bright = brightness;
        page.lead.setDeviceOption("test-picture", "Solid white");
        int repaints = 0;
        page.lead.setRepaintHandler([&] { ++repaints; });
        ASSERT_TRUE(AcquireImage(page));
        EXPECT_EQ(page.lead.xResolution(), 50);
        // White reads 255 at brightness 0 and 10 and 229 at -10. The control repaints once only
        // for a nonzero brightness, and auto-repaint is on afterwards.
        EXPECT_EQ(page.lead.image().row(5)[5], brightness < 0 ? 255 - 26 : 255);
        EXPECT_EQ(repaints, brightness ? 1 : 0);
        EXPECT_TRUE(page.lead.autoRepaint());
    }
}

// The page is held while the function that scanned it runs, then goes back.
// Two scans back to back, as a function run twice before the event loop: the
// first page's release leaves the second page alone.
TEST(ScanSequence, ThePageGoesOnceTheFunctionHasReturnedToTheEventLoop) {
    platform::RecordingPrompt prompt;
    FakePage page(ScanProfile::File, prompt);
    page.resolution = 4;  // 300 dpi, 3 x 5 in
    page.area = 3;
    // The first page arrives quickly. Its release is still pending when the second, slowed scan
    // starts.
    ASSERT_TRUE(AcquireImage(page));
    // Slow enough that the first release comes while the second page arrives.
    page.lead.setDeviceOption("read-limit", "yes");
    page.lead.setDeviceOption("read-limit-size", "65536");
    page.lead.setDeviceOption("read-delay", "yes");
    page.lead.setDeviceOption("read-delay-duration", "20000");
    ASSERT_TRUE(AcquireImage(page));
    // The page is still there straight after the second scan, so the first release did not take
    // it.
    ASSERT_TRUE(page.lead.hasImage());
    QElapsedTimer waited;
    waited.start();
    // Runs the event loop in 50 ms slices for up to 60 s until the second page is released.
    while (page.lead.hasImage() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(page.lead.hasImage());
    EXPECT_TRUE(prompt.records().empty());
}

// The page's pixels are kept only when a step after the scan reads them;
// otherwise the files written while it arrived are all there is, and the
// output is complete.
TEST(ScanSequence, ThePageIsHeldOnlyWhenAStepAfterTheScanReadsIt) {
    platform::RecordingPrompt prompt;
    struct Case {
        ScanProfile profile;
        const char* type;
        int mode;
        bool held;
    } cases[] = {
        {ScanProfile::File, "Tif", 0, false},         {ScanProfile::File, "Png", 1, false},
        {ScanProfile::File, "Bmp", 2, false},         {ScanProfile::File, "Jpg", 0, false},
        {ScanProfile::File, "Pdf", 1, false},         {ScanProfile::Email, "Gif", 0, false},
        {ScanProfile::Application1, "Tif", 2, false}, {ScanProfile::File, "Pcx", 0, false},
        {ScanProfile::File, "Tga", 1, false},         {ScanProfile::File, "Tga", 2, false},
        {ScanProfile::File, "Doc", 0, true},          {ScanProfile::Copy, "Bmp", 0, true},
        {ScanProfile::Fax, "Bmp", 2, true},
    };
    QString folder = DefaultFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " profile " + std::to_string(int(c.profile)));
        FakePage page(c.profile, prompt);
        page.resolution = 4;  // 300 dpi: large enough for the JPEG bands
        page.mode = c.mode;
        page.type = c.type;
        const QString out = MakeOutputName(folder, "Held", c.type);
        ASSERT_TRUE(TestOutputFile(prompt, out));
        // AcquireImage gets the output name, so the file can be written while the page arrives.
        ASSERT_TRUE(AcquireImage(page, out));
        ASSERT_TRUE(page.lead.hasImage());
        // An image is present after every scan, but in this table only Doc, Copy and Fax keep its
        // pixels.
        EXPECT_EQ(page.lead.holdsPixels(), c.held);
        // Copy, Fax, Doc and Pdf are not written through WriteOutputByType here. Every other case
        // must write successfully and decode at the scanned size, even without held pixels.
        if (c.profile == ScanProfile::Copy || c.profile == ScanProfile::Fax ||
            std::string(c.type) == "Doc" || std::string(c.type) == "Pdf")
            continue;
        const WriteOutcome written = WriteOutputByType(page, out, c.type);
        EXPECT_TRUE(written.ok) << written.reason.toStdString();
        EXPECT_EQ(identify(out),
                  QStringLiteral("%1 %2").arg(int(page.lead.width())).arg(int(page.lead.height())));
        QFile::remove(out);
        removeTemporaryScanFile(c.profile);
    }
    EXPECT_TRUE(prompt.records().empty());
}

}  // namespace
