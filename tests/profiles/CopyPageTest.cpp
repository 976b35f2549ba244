/*
 * Tests the copy settings page, CJCopy, through the test services. Each fixture run starts with
 * the settings file removed, three recorded printers whose system default is the second, a
 * recording prompt, and a locale set to C papers. Tests write values into the "Copy" section,
 * build a page, and drive its lists, fields, skinned buttons and slider with simulated input. They
 * then check what the page shows, what OnApply, OnDefaults and LoadSettings store or restore, and
 * which print jobs and prompt messages a scan produces. Pages built with the `timers` factory get
 * ManualTimer objects, so each test decides when a delayed field check runs out.
 */
#include "profiles/CJCopy.h"

#include "Sandbox.h"
#include "StoredSettings.h"
#include "TestServices.h"
#include "delivery/RecordingPrintSystem.h"
#include "panel/CJSetAll.h"
#include "platform/Folders.h"
#include "platform/RecordingPrompt.h"
#include "platform/SystemVersion.h"
#include "profiles/CUpDown.h"
#include "resources/Bitmaps.h"
#include "widgets/CSkinButton.h"
#include "widgets/CSkinSlider.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using acquisition::PixelMode;

// Ids that the page, list, edit and control lookups are keyed on; a lookup by an id the page does
// not use finds nothing, as the removed ids in the first test show.
constexpr int kSlider = 1041, kBrightness = 1054, kFit = 1042, kActual = 1043;
constexpr int kPaper = 1038, kCopies = 1039, kSpin = 1036, kPrinter = 1037;
constexpr int kQuality = 1044, kMode = 1045;

// Whole prompt texts compared verbatim against what the recording prompt captured, so they must
// match the page's wording character for character.
const QString kCopiesMessage = QStringLiteral("请输入正确的打印份数,从1到99...");
const QString kNoPrinterMessage = QStringLiteral("请安装打印驱动程序...");
const QString kPrintFailed = QStringLiteral("打印没成功...");
const QString kRangeMessage = QStringLiteral("“请填入一个在-100和100之间的整数。”");

// Every paper made here shares one page size, so only the name and code tell them apart; tests
// that need real sizes build their papers directly.
delivery::Paper paper(const char* name, int code) {
    return {QString::fromLatin1(name), code, QPageSize(QPageSize::PageSizeId(0))};
}

using testsupport::settingsBytes;

// Section name under which every helper below reads and writes, the same section the page stores
// its values in.
const QString kCopy = QStringLiteral("Copy");

// The fallback 12345 is a value no test expects, so a key that was never stored shows up as a
// mismatch rather than passing by chance.
int storedInt(const char* name, int def = 12345) {
    return static_cast<int>(testsupport::storedDword(kCopy, QString::fromLatin1(name),
                                                     static_cast<std::uint32_t>(def)));
}

QString storedText(const char* name) {
    return testsupport::storedString(kCopy, QString::fromLatin1(name), QStringLiteral("<none>"));
}

// Negative values pass through the unsigned cast: -30 is written as 4294967266 and storedInt's
// cast back to int reads it as -30.
void store(const char* name, int value) {
    testsupport::storeDword(kCopy, QString::fromLatin1(name), static_cast<std::uint32_t>(value));
}

void storeText(const char* name, const QString& value) {
    testsupport::storeString(kCopy, QString::fromLatin1(name), value);
}

// Whether a skinned button shows exactly this picture.
bool shows(QWidget* button, int picture) {
    // Renders the widget as it is drawn now, so the check sees the picture actually painted rather
    // than a flag.
    const QImage seen = button->grab().toImage();
    // The bitmap is converted to the grab's pixel format first, so the comparison is of pixels and
    // not of storage formats.
    return seen == resources::bitmapImage(picture).convertToFormat(seen.format());
}

// Averages the bytes that carry pixels in each row, up to minStride and not into row padding, so
// scans of one size compare by brightness alone.
double meanLevel(const imaging::Raster& image) {
    double sum = 0;
    const int bytes = static_cast<int>(imaging::Raster::minStride(image.width, image.bitsPerPixel));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < bytes; ++x) sum += image.row(y)[x];
    return sum / (static_cast<double>(bytes) * image.height);
}

// A page timer whose time runs out when the test says.
class ManualTimer final : public profiles::PageTimer {
  public:
    void start(int ms) override {
        active_ = true;
        interval_ = ms;
    }
    bool isActive() const override { return active_; }
    int interval() const override { return interval_; }
    // ASSERT_TRUE here returns from runOut only, so a timer that was never started fails the test
    // and skips timeUp.
    void runOut() {
        ASSERT_TRUE(active_);
        // Cleared before timeUp so that a handler which restarts the timer leaves it active again
        // afterwards.
        active_ = false;
        timeUp();
    }

  private:
    bool active_ = false;
    int interval_ = 0;
};

// Shared fixture: the recorded print system, prompt and services given to each page, the
// ManualTimer factory, and saved locale variables.
class CopyPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every test starts with no stored settings, so only values a test stores itself affect
        // the page it builds.
        QFile::remove(platform::folders::settingsFile());
        // Three printers; the system's default is the second.
        printers.printers = {
            {"Office", {paper("Letter", 1), paper("A4", 9), paper("A5", 11)}, {}},
            {"PDF", {paper("A3", 8), paper("A4", 9), paper("A5", 11), paper("", 70)}, {}},
            {"Acrobat Distiller", {paper("Legal", 5), paper("a5 small", 70)}, {}},
        };
        for (auto& p : printers.printers) {
            // Each printer's current settings start at paper code 9 and one copy; the actual-size
            // job in the scan test keeps this paper 9.
            p.current.paperSize = 9;
            p.current.copies = 1;
        }
        // Makes the second printer the system default, index 1, which the page reports as
        // defaultPrinterIndex and chooses when nothing is stored.
        printers.defaultName = "PDF";
        // Waits are recorded instead of slept, so the emptied brightness case can check its 800 ms
        // pause without delaying the run.
        services.pages.sleep = [this](int ms) { sleeps.push_back(ms); };
        // Papers chosen by the locale are A4 here, whatever the machine's locale.
        qunsetenv("LC_ALL");
        qputenv("LC_PAPER", "C");
    }
    void TearDown() override {
        // Puts back the values captured when the fixture was constructed, before SetUp changed
        // them.
        restoreEnv("LC_ALL", savedAll);
        restoreEnv("LC_PAPER", savedPaper);
    }

    static void choose(QComboBox* list, int index) {
        // setCurrentIndex alone does not emit activated, the signal for a user's choice, so it is
        // emitted by hand to run the page's handlers.
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        // Selecting everything first makes the typed text replace the old value; an empty text is
        // typed as one Backspace that deletes the selection.
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }
    // A scan at 50 dpi from the test device, printed on the double.
    static void quickScan(CJCopy& page) {
        // The first resolution entry, which the scan test checks gives a 50 dpi image, keeps the
        // scans small.
        choose(page.list(1019), 0);
        page.OnScan();
    }

    static void restoreEnv(const char* name, const QByteArray& value) {
        // A null value is taken to mean the variable was unset when the fixture started.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    // The page's timers in the order it makes them: copies, brightness.
    ManualTimer& copiesTimer() { return *made.at(0); }
    // at() throws if the page made fewer timers than expected, so a page built without the factory
    // fails here rather than reading past the list.
    ManualTimer& brightnessTimer() { return *made.at(1); }

    platform::RecordingPrompt prompt;
    delivery::RecordingPrintSystem printers;
    // Declared after prompt and printers because members initialise in order and the services keep
    // references to both.
    testsupport::TestServices services{prompt, &printers};
    std::vector<int> sleeps;
    std::vector<ManualTimer*> made;
    // Each call hands a new ManualTimer to the page and keeps a raw pointer in made; the pointers
    // are valid only while that page lives.
    const profiles::PageTimers timers = [this] {
        auto timer = std::make_unique<ManualTimer>();
        made.push_back(timer.get());
        return timer;
    };
    // Member initialisers run before SetUp, so these hold the environment as it was before the
    // test changed it.
    const QByteArray savedAll = qgetenv("LC_ALL"), savedPaper = qgetenv("LC_PAPER");
};

TEST_F(CopyPageTest, InitialisationPlacesTheControlsAndSelectsTheStoredPrinterAndPaper) {
    // Position 2 is the third printer, whose papers are Legal and "a5 small"; stored paper 1 then
    // selects the second of those.
    store("Print Name", 2);
    store("Print paper size", 1);
    store("Brightness", static_cast<int>(-30));
    storeText("Print Number", "7");
    store("Print Quality", 2);
    store("Print Mode", 1);
    CJCopy page(services.pages);
    EXPECT_EQ(page.windowTitle(), "CJCopy");
    EXPECT_EQ(page.size(), QSize(550, 372));
    EXPECT_EQ(page.list(1011)->currentText(), "Pelorix Q9X3");
    EXPECT_EQ(page.list(1019)->currentText(), "300 dpi");
    // None of these ids exist on this page, so each lookup returns null.
    for (int gone : {1022, 1023, 1024, 1025, 1056, 1057}) EXPECT_EQ(page.control(gone), nullptr);

    const std::pair<int, QRect> places[] = {
        {kPaper, {112, 251, 147, 17}},   {kPrinter, {112, 283, 147, 17}},
        {kQuality, {369, 283, 147, 17}}, {kMode, {112, 315, 147, 17}},
        {kFit, {98, 192, 17, 15}},       {kActual, {288, 192, 17, 15}},
        {kSlider, {99, 158, 164, 27}},   {kBrightness, {268, 162, 36, 18}},
    };
    // Streaming the id makes a failing rectangle report which control it belongs to.
    for (const auto& [id, rect] : places) EXPECT_EQ(page.control(id)->geometry(), rect) << id;
    // The spin control sits at the copies field's right edge, inside its rectangle.
    EXPECT_EQ(page.control(kCopies)->geometry().united(page.control(kSpin)->geometry()),
              QRect(369, 251, 147, 18));
    EXPECT_EQ(page.slider()->drawnWidth(), 164);  // the channel is drawn whole
    EXPECT_EQ(page.slider()->minimum(), -100);
    EXPECT_EQ(page.slider()->maximum(), 100);
    EXPECT_EQ(page.slider()->pageStep(), 5);

    EXPECT_EQ(delivery::choicesOf(*page.list(kPrinter)).entries,
              QStringList({"Office", "PDF", "Acrobat Distiller"}));
    // Index 2 follows the stored position; the paper codes follow that printer, while
    // defaultPrinterIndex still reports the system default.
    EXPECT_EQ(page.list(kPrinter)->currentIndex(), 2);
    EXPECT_EQ(delivery::choicesOf(*page.list(kPaper)).entries, QStringList({"Legal", "a5 small"}));
    EXPECT_EQ(page.list(kPaper)->currentIndex(), 1);
    EXPECT_EQ(page.printing().paperCodes(), std::vector<std::uint16_t>({5, 70}));
    EXPECT_EQ(page.printing().defaultPrinterIndex(), 1);
    EXPECT_EQ(page.list(kQuality)->currentText(), "一般");
    EXPECT_EQ(page.list(kMode)->currentText(), "黑白");
    EXPECT_EQ(page.edit(kCopies)->text(), "7");
    EXPECT_EQ(page.edit(kBrightness)->text(), "-30");
    EXPECT_EQ(page.slider()->GetThumbPos(), -30);
    // Actual size is chosen; the pair was set up with the focus picture.
    EXPECT_FALSE(page.fitToPaper());
    EXPECT_TRUE(shows(page.control(kActual), 225));
    EXPECT_TRUE(shows(page.control(kFit), 226));
    EXPECT_TRUE(prompt.records().empty());

    // A stored position beyond the list selects nothing, and Scan refuses.
    store("Print Name", 3);
    // With three printers, positions run from 0 to 2, so a stored 3 matches no entry, and the
    // paper list stays empty as well.
    CJCopy beyond(services.pages);
    EXPECT_EQ(beyond.list(kPrinter)->currentIndex(), -1);
    EXPECT_EQ(beyond.list(kPaper)->count(), 0);
    beyond.OnScan();
    EXPECT_EQ(prompt.messages(), QStringList({kNoPrinterMessage}));
    EXPECT_FALSE(beyond.imagingControl().hasImage());
    EXPECT_TRUE(printers.jobs.empty());
}

TEST_F(CopyPageTest, ApplyStoresTheCopyValuesInTheirOrderAndNothingOfTheFileBlock) {
    CJCopy page(services.pages);
    choose(page.list(kPrinter), 0);
    // Index 2 is stored as "Print paper size" 2, the list position, not paper code 11.
    choose(page.list(kPaper), 2);
    choose(page.list(kQuality), 3);
    choose(page.list(kMode), 1);
    choose(page.list(1018), 1);
    QTest::mouseClick(page.control(kFit), Qt::LeftButton);
    page.edit(kCopies)->setText("12");
    page.edit(kBrightness)->setText("-40");
    page.OnApply();

    const QByteArray file = settingsBytes();
    // The section starts at its bracketed header line; everything before it in the file is
    // skipped.
    const QByteArray section = file.mid(file.indexOf("\\HotKey_Q9X3\\Copy]"));
    QStringList names;
    // Skips the header line, stops at the next section, and collects each quoted key name in file
    // order.
    for (const QByteArray& line : section.split('\n').mid(1)) {
        if (line.startsWith('[')) break;
        if (line.startsWith('"')) names << QString::fromUtf8(line.mid(1, line.indexOf('"', 1) - 1));
    }
    EXPECT_EQ(names,
              QStringList({"Scanmode", "Papersize", "Imagequality", "TwainUI", "Fit to paper",
                           "Print paper size", "Print Number", "Print Quality", "Print Mode",
                           "Print Name", "Print Queue", "Brightness"}));
    EXPECT_EQ(storedInt("Scanmode"), 1);
    // Unchanged by anything chosen on this page; the same 4 appears after OnDefaults.
    EXPECT_EQ(storedInt("Imagequality"), 4);
    EXPECT_EQ(storedInt("Fit to paper"), 1);
    EXPECT_EQ(storedInt("Print paper size"), 2);
    EXPECT_EQ(storedText("Print Number"), "12");
    EXPECT_EQ(storedInt("Print Quality"), 3);
    EXPECT_EQ(storedInt("Print Mode"), 1);
    // "Print Name" holds the position of "Office", 0, next to its queue name.
    EXPECT_EQ(storedInt("Print Name"), 0);
    EXPECT_EQ(storedText("Print Queue"), "Office");
    EXPECT_EQ(storedInt("Brightness"), -40);
    EXPECT_EQ(page.printListField(kPaper), 2);
    EXPECT_EQ(page.printListField(kMode), 1);
    EXPECT_EQ(page.brightnessField(), -40);

    // A brightness the exchange refuses is not stored.
    const QByteArray before = settingsBytes();
    page.edit(kBrightness)->setText("abc");
    page.OnApply();
    EXPECT_EQ(prompt.messages(), QStringList({QStringLiteral("请键入一个整数。")}));
    EXPECT_EQ(settingsBytes(), before);
}

TEST_F(CopyPageTest, DefaultsChooseTheSystemPrinterActualSizeOneCopyAndStoreAtOnce) {
    store("Print Name", 0);
    // Stores the first printer and fit to paper, both of which OnDefaults must replace.
    store("Fit to paper", 1);
    store("Brightness", 60);
    storeText("Print Number", "5");
    CJCopy page(services.pages);
    ASSERT_EQ(page.list(kPrinter)->currentText(), "Office");
    EXPECT_TRUE(shows(page.control(kFit), 225));
    // A resolution other than 300 dpi, so that the defaults visibly reset it.
    choose(page.list(1019), 6);

    page.OnDefaults();
    EXPECT_EQ(page.list(kPrinter)->currentText(), "PDF");
    // The paper list follows the printer it now shows.
    EXPECT_EQ(delivery::choicesOf(*page.list(kPaper)).entries, QStringList({"A3", "A4", "A5"}));
    EXPECT_EQ(page.list(kPaper)->currentText(), "A4");  // the locale's, not the first
    EXPECT_EQ(page.list(1019)->currentText(), "300 dpi");
    EXPECT_FALSE(page.fitToPaper());
    EXPECT_TRUE(shows(page.control(kActual), 225));
    EXPECT_TRUE(shows(page.control(kFit), 226));
    EXPECT_EQ(page.edit(kCopies)->text(), "1");
    EXPECT_EQ(page.edit(kBrightness)->text(), "0");
    EXPECT_EQ(page.slider()->GetThumbPos(), 0);
    // OnDefaults writes at once: position 1 is the system default, PDF.
    EXPECT_EQ(storedInt("Print Name"), 1);
    EXPECT_EQ(storedInt("Fit to paper"), 0);
    EXPECT_EQ(storedInt("Brightness"), 0);
    EXPECT_EQ(storedInt("Imagequality"), 4);
    EXPECT_EQ(storedText("Print Number"), "1");
}

// The printer a page shows and a press prints on: the stored queue's name
// wherever the printer now sits in the list, else the position that older
// settings hold, else the system's default printer (not the first listed).
TEST_F(CopyPageTest, TheStoredPrinterIsFoundByItsQueueElseByPositionElseTheDefault) {
    struct Case {
        const char* what;
        QString queue;  // "Print Queue"; null: not stored
        int position;   // "Print Name"; -2: not stored
        QString shown;  // empty: no printer selected
    } cases[] = {
        {"nothing stored", {}, -2, "PDF"},
        {"a position only", {}, 2, "Acrobat Distiller"},
        {"a position beyond the list", {}, 3, ""},
        {"the name where the position is another's", "PDF", 0, "PDF"},
        {"the name alone", "Acrobat Distiller", -2, "Acrobat Distiller"},
        {"an empty name", "", 0, "Office"},
        {"a printer that is gone", "Gone", 1, ""},
    };
    // Each case removes the settings file, so only its own queue and position are stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(platform::folders::settingsFile());
        if (!c.queue.isNull()) storeText("Print Queue", c.queue);
        if (c.position != -2) store("Print Name", c.position);
        CJCopy page(services.pages);
        EXPECT_EQ(page.list(kPrinter)->currentText(), c.shown);
        // Must choose the same printer as construction did, since both paths go through the same
        // lookup.
        page.LoadSettings();  // as the hub shows it again
        EXPECT_EQ(page.list(kPrinter)->currentText(), c.shown);
    }
}

// A stored printer that is no longer installed: the press says so and scans
// nothing rather than print elsewhere; the choice stays until another is made.
TEST_F(CopyPageTest, AStoredPrinterThatIsGoneStopsTheScanWithItsName) {
    storeText("Print Queue", "Old Laser");
    store("Print Name", 1);
    CJCopy page(services.pages);
    // No printer is selected, but the stored name is kept, as the message and OnApply below show.
    EXPECT_EQ(page.list(kPrinter)->currentIndex(), -1);
    quickScan(page);
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0],
              QStringLiteral("复印所选的打印机 Old Laser 已不存在，因此没有扫描。"
                             "请在设置窗口的“复印”页上选择打印机。"));
    EXPECT_FALSE(page.imagingControl().hasImage());
    EXPECT_TRUE(printers.jobs.empty());

    page.OnApply();  // nothing chosen yet: the gone printer stays the choice
    EXPECT_EQ(storedText("Print Queue"), "Old Laser");
    choose(page.list(kPrinter), 2);
    page.OnApply();
    EXPECT_EQ(storedText("Print Queue"), "Acrobat Distiller");
    EXPECT_EQ(storedInt("Print Name"), 2);

    // Printers added before it move its position; the name still finds it.
    printers.printers.prepend(printers.printers[0]);
    printers.printers[0].name = "A New Printer";
    prompt.clear();
    CJCopy later(services.pages);
    EXPECT_EQ(later.list(kPrinter)->currentText(), "Acrobat Distiller");
    quickScan(later);
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join('|').toStdString();
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].printer, "Acrobat Distiller");
    // The scan saves the settings first, so "Print Name" now records the printer's new position,
    // 3.
    EXPECT_EQ(storedInt("Print Name"), 3);  // the number older programs read follows it
}

TEST_F(CopyPageTest, LoadSettingsShowsTheStoredPrinterWithItsOwnPapers) {
    store("Print Name", 1);
    store("Print paper size", 2);
    CJCopy page(services.pages);
    // Choosing "Office" shows its papers Letter, A4 and A5 without storing anything.
    choose(page.list(kPrinter), 0);                     // looked at, not applied
    EXPECT_EQ(page.list(kPaper)->currentText(), "A5");  // kept by prefix
    page.LoadSettings();
    EXPECT_EQ(page.list(kPrinter)->currentText(), "PDF");
    EXPECT_EQ(delivery::choicesOf(*page.list(kPaper)).entries, QStringList({"A3", "A4", "A5"}));
    // Stored index 2 picks A5 from the papers of the restored printer, whose codes are 8, 9 and
    // 11.
    EXPECT_EQ(page.list(kPaper)->currentIndex(), 2);
    EXPECT_EQ(page.printing().paperCodes(), std::vector<std::uint16_t>({8, 9, 11}));
}

// Without a stored paper the page chooses the printer's own default paper,
// else A4 or Letter as the locale prints, never just the first listed.
TEST_F(CopyPageTest, WithoutAStoredPaperThePrintersOwnPaperIsChosen) {
    const QPageSize sheet(QSizeF(11, 14), QPageSize::Inch);
    // The printer's own default is matched by size in millimetres: 148 x 210 is A5 and 215.9 x
    // 279.4 is Letter.
    const QList<delivery::Paper> all{{"11x14", 0, sheet},
                                     {"Letter", 1, QPageSize(QPageSize::Letter)},
                                     {"A4", 9, QPageSize(QPageSize::A4)},
                                     {"A5", 11, QPageSize(QPageSize::A5)}};
    const QList<delivery::Paper> odd{{"11x14", 0, sheet}, {"A3", 8, QPageSize(QPageSize::A3)}};
    struct Case {
        const char* what;
        QList<delivery::Paper> papers;
        std::optional<QSizeF> own;  // the printer's media-default
        const char* locale;
        int stored;  // -1: nothing stored
        QString chosen;
    } cases[] = {
        {"own default", all, QSizeF(148, 210), "en_US.UTF-8", -1, "A5"},
        {"own default, A4 locale", all, QSizeF(215.9, 279.4), "de_DE.UTF-8", -1, "Letter"},
        {"Letter locale", all, std::nullopt, "en_US.UTF-8", -1, "Letter"},
        {"Canadian locale", all, std::nullopt, "fr_CA.UTF-8", -1, "Letter"},
        {"A4 locale", all, std::nullopt, "de_DE.UTF-8", -1, "A4"},
        {"C locale", all, std::nullopt, "C", -1, "A4"},
        {"own default not listed", all, QSizeF(100, 100), "C", -1, "A4"},
        {"neither listed", odd, std::nullopt, "C", -1, "11x14"},
        {"stored choice", all, QSizeF(148, 210), "C", 0, "11x14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(platform::folders::settingsFile());
        printers.printers = {{"Queue", c.papers, {}}};
        printers.printers[0].defaultPaperMm = c.own;
        printers.defaultName = "Queue";
        qputenv("LC_PAPER", c.locale);
        if (c.stored >= 0) store("Print paper size", c.stored);
        {
            CJCopy page(services.pages);
            EXPECT_EQ(page.list(kPaper)->currentText(), c.chosen);
            page.LoadSettings();
            EXPECT_EQ(page.list(kPaper)->currentText(), c.chosen);
        }
        // A stored paper would persist through OnDefaults' own writes, so only unstored cases test
        // OnDefaults.
        if (c.stored >= 0) continue;
        CJCopy page(services.pages);
        // Moves off the expected paper first, so the defaults must choose it again.
        choose(page.list(kPaper), 0);
        page.OnDefaults();
        EXPECT_EQ(page.list(kPaper)->currentText(), c.chosen);
    }
}

TEST_F(CopyPageTest, PairClicksSetTheFlagAndPicturesAndGiveTheFocusToTheParent) {
    QWidget hub;
    // The hub must accept focus, or the click could not leave the focus on it.
    hub.setFocusPolicy(Qt::StrongFocus);
    auto* page = new CJCopy(services.pages, &hub);
    hub.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hub));
    QTest::mouseClick(page->control(kFit), Qt::LeftButton);
    EXPECT_TRUE(page->fitToPaper());
    EXPECT_TRUE(page->skinButton(kFit)->GetCheck());
    EXPECT_TRUE(shows(page->control(kFit), 225));
    EXPECT_TRUE(shows(page->control(kActual), 226));
    EXPECT_TRUE(hub.hasFocus());

    QTest::mouseClick(page->control(kActual), Qt::LeftButton);
    EXPECT_FALSE(page->fitToPaper());
    // QTRY_VERIFY runs the event loop until the posted notice has been handled, since the flag is
    // not cleared during the click itself.
    QTRY_VERIFY(!page->skinButton(kFit)->GetCheck());  // cleared by the posted notice
    EXPECT_TRUE(shows(page->control(kActual), 225));
    EXPECT_TRUE(shows(page->control(kFit), 226));
}

TEST_F(CopyPageTest, CopiesFieldIsCheckedOneSecondAfterTheLastChange) {
    CJCopy page(services.pages, nullptr, timers);
    QLineEdit* copies = page.edit(kCopies);
    const struct {
        QString typed;
        QString shown;
    } cases[] = {{"0", "1"}, {"", "1"}, {"42", "42"}, {"123", "12"}};
    for (const auto& c : cases) {
        type(copies, c.typed);
        ASSERT_TRUE(page.copiesTimer().isActive()) << c.typed.toStdString();
        EXPECT_EQ(page.copiesTimer().interval(), 1000);
        // runOut is reached through the fixture's pointer to the first timer the factory made.
        copiesTimer().runOut();
        EXPECT_EQ(copies->text(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(page.copies(), c.shown);
    }
    // The spin control steps within 1..99 and restarts the check.
    copies->setText("98");
    auto* spin = page.controlAs<CUpDown>(kSpin);
    // From 98, two steps up stop at 99; below, one step down from 1 stays at 1.
    spin->step(1);
    spin->step(1);
    EXPECT_EQ(copies->text(), "99");
    copies->setText("1");
    spin->step(-1);
    EXPECT_EQ(copies->text(), "1");
    EXPECT_TRUE(page.copiesTimer().isActive());
    EXPECT_TRUE(prompt.records().empty());
}

TEST_F(CopyPageTest, BrightnessFieldMovesTheSliderAtOnceAndIsClampedAfterItsDelay) {
    CJCopy page(services.pages, nullptr, timers);
    QLineEdit* field = page.edit(kBrightness);
    // The slider follows the typed value at once, clamped to 100, while the message waits for the
    // 800 ms check.
    type(field, "150");
    EXPECT_EQ(page.slider()->GetThumbPos(), 100);  // at once
    ASSERT_TRUE(page.brightnessTimer().isActive());
    EXPECT_EQ(page.brightnessTimer().interval(), 800);
    EXPECT_TRUE(prompt.messages().isEmpty());
    brightnessTimer().runOut();
    EXPECT_EQ(prompt.messages(), QStringList({kRangeMessage}));
    EXPECT_EQ(field->text(), "100");
    EXPECT_EQ(page.brightnessField(), 100);

    // A fourth character is checked at once.
    prompt.clear();
    // The fourth character makes the check run at once, with interval 0, rather than after 800 ms.
    type(field, "-1000");
    EXPECT_EQ(page.slider()->GetThumbPos(), -100);
    EXPECT_EQ(page.brightnessTimer().interval(), 0);
    brightnessTimer().runOut();
    EXPECT_EQ(field->text(), "-100");
    EXPECT_EQ(prompt.messages(), QStringList({kRangeMessage}));

    // Not a number: the slider goes to the middle; the check keeps the value.
    prompt.clear();
    // The slider moves to 0 while typing, but the check puts back the last valid value, -100, both
    // in the field and on the slider.
    type(field, "x5");
    EXPECT_EQ(page.slider()->GetThumbPos(), 0);
    brightnessTimer().runOut();
    EXPECT_EQ(field->text(), "-100");
    EXPECT_EQ(prompt.messages(), QStringList({QStringLiteral("请键入一个整数。")}));
    EXPECT_EQ(page.slider()->GetThumbPos(), -100);

    // Emptied: the slider goes to the middle, the page waits 800 ms and shows 0.
    prompt.clear();
    sleeps.clear();
    // Clearing the field makes the page sleep 800 ms and then show 0, with no message.
    type(field, "");
    EXPECT_EQ(sleeps, std::vector<int>({800}));
    EXPECT_EQ(field->text(), "0");
    EXPECT_EQ(page.slider()->GetThumbPos(), 0);
    EXPECT_EQ(page.brightnessField(), 0);
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(CopyPageTest, SliderKeysAndMouseShowThePositionInTheField) {
    CJCopy page(services.pages);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    CSkinSlider* slider = page.slider();
    QLineEdit* field = page.edit(kBrightness);
    slider->setFocus();
    // From position 0, PageDown shows 10 and a following Left shows 9.
    QTest::keyClick(slider, Qt::Key_PageDown);
    EXPECT_EQ(field->text(), "10");
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(field->text(), "9");
    EXPECT_EQ(page.brightnessField(), 9);
    // Home moves the thumb at once; the field follows on the key's release.
    QTest::keyPress(slider, Qt::Key_Home);
    EXPECT_EQ(slider->GetThumbPos(), -100);
    EXPECT_EQ(field->text(), "9");
    QTest::keyRelease(slider, Qt::Key_Home);
    EXPECT_EQ(field->text(), "-100");
    // A press at the right end jumps there.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, 10));
    EXPECT_EQ(field->text(), "100");
    EXPECT_EQ(page.brightness(), 100);
}

TEST_F(CopyPageTest, ScanRefusesBadCopiesAndAMissingPrinterWithoutSavingOrScanning) {
    struct Case {
        QString copies;
        QStringList messages;
    } cases[] = {
        {"0", {kCopiesMessage}},
        {"", {kCopiesMessage}},
        {"100", {QStringLiteral("“请填入不多于2个的字符。”"), kCopiesMessage}},
    };
    for (const auto& c : cases) {
        QFile::remove(platform::folders::settingsFile());
        storeText("Print Number", c.copies);
        const QByteArray before = settingsBytes();
        CJCopy page(services.pages);
        prompt.clear();
        page.OnScan();
        EXPECT_EQ(prompt.messages(), c.messages) << c.copies.toStdString();
        // A refused scan stores nothing, so the file matches what it held before the page was
        // built.
        EXPECT_EQ(settingsBytes(), before);
        EXPECT_FALSE(page.imagingControl().hasImage());
    }

    // No printer installed: the lists stay empty and Scan says so.
    QFile::remove(platform::folders::settingsFile());
    printers.printers.clear();
    printers.defaultName.clear();
    CJCopy page(services.pages);
    EXPECT_EQ(page.list(kPrinter)->count(), 0);
    EXPECT_EQ(page.list(kPaper)->count(), 0);
    prompt.clear();
    page.OnScan();
    EXPECT_EQ(prompt.messages(), QStringList({kNoPrinterMessage}));
    EXPECT_FALSE(page.imagingControl().hasImage());
    // Either no file was written at all, or it holds no copies entry.
    EXPECT_TRUE(settingsBytes().isEmpty() || !settingsBytes().contains("Print Number"));
    EXPECT_TRUE(printers.jobs.empty());
}

TEST_F(CopyPageTest, ScanPrintsTheCopiesPaperAndScalingThatThePageShows) {
    CJCopy page(services.pages);
    // Index 2 of Office's papers Letter, A4 and A5 is A5, code 11.
    choose(page.list(kPrinter), 0);  // "Office": Letter, A4, A5
    choose(page.list(kPaper), 2);
    choose(page.list(kQuality), 1);
    choose(page.list(kMode), 1);
    page.edit(kCopies)->setText("3");
    QTest::mouseClick(page.control(kFit), Qt::LeftButton);
    quickScan(page);
    EXPECT_TRUE(prompt.records().empty()) << prompt.messages().join('|').toStdString();
    ASSERT_EQ(printers.jobs.size(), 1u);
    const delivery::FakeJob& fitted = printers.jobs[0];
    EXPECT_EQ(fitted.printer, "Office");
    EXPECT_EQ(fitted.mode.copies, 3);
    EXPECT_EQ(fitted.mode.paperSize, 11);  // the third listed paper
    EXPECT_EQ(fitted.mode.printQuality, delivery::DMRES_MEDIUM);
    EXPECT_EQ(fitted.mode.color, delivery::DMCOLOR_MONOCHROME);
    EXPECT_EQ(fitted.document, "Image Printing ");
    EXPECT_EQ(fitted.pages, 1);
    ASSERT_EQ(fitted.draws.size(), 1u);
    const imaging::Raster& scanned = page.imagingControl().image();
    EXPECT_EQ(scanned.xDpi, 50);
    // Fitted into 4800 x 6600 at (1, 1), proportions kept.
    const QRectF f = fitted.draws[0];
    EXPECT_EQ(f.topLeft(), QPointF(1, 1));
    // Fitting fills either the width or the height, allowing one unit for rounding.
    EXPECT_TRUE(std::abs(f.width() - 4800) <= 1 || std::abs(f.height() - 6600) <= 1)
        << f.width() << " x " << f.height() << " for " << scanned.width << " x " << scanned.height;
    EXPECT_NEAR(f.width() / f.height(), double(scanned.width) / scanned.height, 0.01);
    // The control with id 1008 is enabled again once the scan and print have finished.
    EXPECT_TRUE(page.control(1008)->isEnabled());
    // The copies value was saved before the scan, so it is stored even though it was set directly
    // on the field.
    EXPECT_EQ(storedText("Print Number"), "3");  // saved before scanning

    // Actual size keeps the printer's own paper and the physical size.
    QTest::mouseClick(page.control(kActual), Qt::LeftButton);
    choose(page.list(kQuality), 0);
    choose(page.list(kMode), 0);
    quickScan(page);
    ASSERT_EQ(printers.jobs.size(), 2u);
    const delivery::FakeJob& actual = printers.jobs[1];
    EXPECT_EQ(actual.mode.paperSize, 9);
    EXPECT_EQ(actual.mode.printQuality, delivery::DMRES_HIGH);
    EXPECT_EQ(actual.mode.color, delivery::DMCOLOR_COLOR);
    // Actual size scales each 50 dpi pixel to 12 units: a 500-pixel-wide scan is drawn 6000 units
    // wide.
    EXPECT_EQ(actual.draws.at(0),
              QRectF(0, 0, 600 * scanned.width / 50, 600 * scanned.height / 50));
}

// The brightness field's check, started when the page shows its stored
// value, would otherwise run out during a scan and move the slider back.
TEST_F(CopyPageTest, BrightnessIsAppliedToTheScanBeforePrinting) {
    CJCopy page(services.pages, nullptr, timers);
    // The device option selects a picture with enough spread of levels for brightness to shift its
    // mean.
    page.imagingControl().setDeviceOption("test-picture", "Color pattern");
    choose(page.list(1018), 1);  // grey
    quickScan(page);
    // Each scan takes the slider's current value, so the three jobs are at 0, -50 and 50.
    page.slider()->SetThumbPos(-50);
    quickScan(page);
    page.slider()->SetThumbPos(50);
    quickScan(page);
    ASSERT_EQ(printers.jobs.size(), 3u);
    const double plain = meanLevel(printers.jobs[0].image);
    // The darker and brighter jobs must each differ from the plain one by more than 20 levels.
    EXPECT_LT(meanLevel(printers.jobs[1].image), plain - 20);
    EXPECT_GT(meanLevel(printers.jobs[2].image), plain + 20);
    EXPECT_TRUE(page.imagingControl().autoDisplay());  // restored after the change
    EXPECT_TRUE(page.imagingControl().autoRepaint());
}

TEST_F(CopyPageTest, FailedPrintOrAcquisitionReportsAsTheProfileSays) {
    // The stored position 1 selects PDF, the printer set to refuse its job start.
    printers.printers[1].refuseStart = true;
    store("Print Name", 1);
    CJCopy page(services.pages);
    quickScan(page);
    EXPECT_EQ(prompt.messages(), QStringList({kPrintFailed}));
    EXPECT_TRUE(page.control(1008)->isEnabled());

    // A jammed device: its own message only, settings saved, nothing printed.
    prompt.clear();
    printers.jobs.clear();
    page.edit(kCopies)->setText("4");
    // The device now fails its read, so acquisition fails before anything reaches the printer.
    page.imagingControl().setDeviceOption("read-return-value", "SANE_STATUS_JAMMED");
    quickScan(page);
    EXPECT_EQ(prompt.messages().size(), 1);
    EXPECT_NE(prompt.messages().value(0), kPrintFailed);
    EXPECT_TRUE(printers.jobs.empty());
    // The copies value set above is saved even though the acquisition then fails.
    EXPECT_EQ(storedText("Print Number"), "4");
    EXPECT_TRUE(page.control(1008)->isEnabled());
}

TEST(CopyScanParameters, FollowTheCopyTables) {
    const QString distiller = QStringLiteral("Acrobat Distiller");
    struct Case {
        int resolution, mode;
        QString printer;
        int version;
        int dpi;
        PixelMode pixels;
    } cases[] = {
        {6, 0, "PDF", 10, 600, PixelMode::Colour},
        {7, 2, "PDF", 10, 150, PixelMode::BlackWhite},  // 1200 in the other profiles
        {-1, -1, "PDF", 10, 150, PixelMode::None},
        {0, 1, "PDF", 4, 50, PixelMode::Grey},
        {4, 1, distiller, 4, 300, PixelMode::Colour},
        {4, 1, distiller, 5, 300, PixelMode::Grey},
        {4, 1, distiller + " ", 4, 300, PixelMode::Grey},
        {4, 1, distiller, 0, 300, PixelMode::Grey},
    };
    for (const auto& c : cases) {
        // Called statically with no page, so only the arguments decide the result.
        const profiles::ScanParameters p =
            CJCopy::copyScanParameters(c.resolution, c.mode, 0, c.printer, c.version);
        EXPECT_EQ(p.resolution, c.dpi) << c.resolution;
        EXPECT_EQ(p.mode, c.pixels) << c.mode << " " << c.printer.toStdString() << c.version;
        // The page size in twips is the same for every case.
        EXPECT_EQ(p.widthTwips, 11906);
        EXPECT_EQ(p.heightTwips, 16838);
    }
    // This system is not a release 4 of anything the rule means.
    EXPECT_NE(platform::systemMajorVersion(), 4);
}

TEST_F(CopyPageTest, GreyForTheDistillerQueueTurnsToColourOnlyOnRelease4) {
    // Position 2 is the Distiller queue; "Scanmode" 1 asks for grey.
    store("Print Name", 2);
    store("Scanmode", 1);
    CJCopy page(services.pages);
    EXPECT_EQ(page.ownScanParameters()->mode, PixelMode::Grey);
    // Replacing the version provider changes the result of the next call, so the page reads the
    // version each time.
    services.pages.systemVersion = [] { return 4; };
    EXPECT_EQ(page.ownScanParameters()->mode, PixelMode::Colour);
    // Switching to PDF turns the mode back to Grey even on version 4.
    choose(page.list(kPrinter), 1);
    EXPECT_EQ(page.ownScanParameters()->mode, PixelMode::Grey);
}

TEST_F(CopyPageTest, HubShowsThePageAndItsPicture) {
    HubPages pages;
    // Registers the settings pages so the hub can create page 6, a CJCopy.
    registerSettingsHub(services.factories, pages, services.pages);
    CJSetAll hub(pages, prompt);
    hub.ShowPage(6);
    auto* page = qobject_cast<CJCopy*>(hub.page(6));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->geometry(), CJSetAll::kPageRect);
    hub.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hub));
    const QImage shot = page->grab().toImage();
    // The grab is always saved in the sandbox and, when the variable is set, in that folder too.
    const QString path = QString::fromStdString(testsupport::sandbox()) + "/copy-page.png";
    shot.save(path);
    if (qEnvironmentVariableIsSet("HOTKEY_SHOT_DIR"))
        shot.save(qEnvironmentVariable("HOTKEY_SHOT_DIR") + "/copy-page.png");
    // The background carries the labels: its title stripe shows where no control is.
    const QImage background = resources::bitmapImage(150);
    // Pixel (20, 27) is compared with the same pixel of bitmap 150 at a point where no control
    // covers it.
    EXPECT_EQ(shot.pixel(20, 27), background.pixel(20, 27));
    // The thumb sits in the middle of the channel for brightness 0.
    const QImage thumb = resources::bitmapImage(223);
    // (164 - 19) / 2 is 72 in integer division, so the probe is 81 pixels right of the slider's
    // corner and 13 down, compared with pixel (9, 13) of bitmap 223.
    const QPoint at = page->slider()->geometry().topLeft() + QPoint((164 - 19) / 2 + 9, 13);
    EXPECT_EQ(shot.pixel(at), thumb.pixel(9, 13));
}

}  // namespace
