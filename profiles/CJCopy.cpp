/*
 * Copy profile page that scans an image and prints it on a chosen printer. Member fields (paper_,
 * printer_, quality_, mode_, copies_, brightness_, fitToPaper_) sit between the controls and the
 * settings. exchangeOwnData moves values between controls and fields, and saveOwnValue writes the
 * fields under the names in saveOrder. Brightness is held in three places: the slider, its edit
 * field and brightness_. The text, scroll and timer handlers keep them in step, and a timer also
 * checks the copies field after typing stops. The paper list belongs to one printer, recorded in
 * papersOf_. OnScan checks copies and printer, saves, acquires, prints a CPrinting::Job and
 * explains a failure from the print service's state.
 */
#include "profiles/CJCopy.h"

#include "delivery/Choices.h"
#include "platform/Prompt.h"
#include "profiles/CUpDown.h"
#include "profiles/ExchangeMessages.h"
#include "widgets/CSkinButton.h"
#include "widgets/CSkinSlider.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <array>
#include <climits>

namespace {

using namespace profiles::frame;
namespace ids = resources::profile;
constexpr int kSlider = ids::Brightness, kBrightness = ids::BrightnessEdit, kFit = ids::FitToPaper,
              kActual = ids::ActualSize;
constexpr int kPaper = ids::PaperSize, kCopies = ids::Copies, kSpin = ids::CopiesSpin,
              kPrinter = ids::Printer;
constexpr int kQuality = ids::PrintQuality, kMode = ids::PrintMode;

// Bitmap ids given to SetSkin for the fit/actual-size pair.
constexpr int kChosen = 225, kOther = 226, kPairFocus = 227;
// Bitmap ids for the brightness slider's channel and thumb, passed to SetBitmaps.
constexpr int kChannel = 224, kThumb = 223;

// Quiet time after the last keystroke in the copies field before onCopiesTimer checks it.
constexpr int kCopiesDelayMs = 1000;
// Quiet time after typing a short brightness text before onBrightnessTimer clamps it.
constexpr int kBrightnessDelayMs = 800;
// Most digits the copies field takes: 2, which matches the 1–99 range.
constexpr int kCopiesLimit = 2;
// Slider range, and the bounds that exchangeOwnData and onBrightnessTimer enforce.
constexpr int kMinBrightness = -100, kMaxBrightness = 100;

// Words on the page that also describe its own controls.
const char* const kRangeHint = QT_TRANSLATE_NOOP("PageCaptions", "−100 to 100");
// Shared with nameOwnControls, which gives the same words to the pair as their accessible
// description.
const char* const kScalingLabel = QT_TRANSLATE_NOOP("PageCaptions", "Scaling");

QString kCopiesMessage() {
    return QCoreApplication::translate("CJCopy", "Enter a number of copies from 1 to 99.");
}
QString kNoPrinterMessage() {
    return QCoreApplication::translate(
        "CJCopy", "No printer is set up. Add a printer in the system's printer settings.");
}
QString kPrinterGoneMessage() {
    return QCoreApplication::translate(
        "CJCopy",
        "The printer %1 chosen for copies is no longer installed, so nothing was scanned. "
        "Choose a printer on the Copy page of the settings window.");
}
QString kPrintFailedMessage() {
    return QCoreApplication::translate("CJCopy", "The copy could not be printed.");
}
using profiles::kNotIntegerMessage;
using profiles::kRangeMessage;
using profiles::kTooLongMessage;
const QString kAcrobatDistiller = QStringLiteral("Acrobat Distiller");
// Beside the printer's list position ("Print Name"), its queue's name, which
// follows the printer when others are added or removed.
const QString kPrintQueue = QStringLiteral("Print Queue");
// Read as "Print Name" when the value is missing; no list has this position.
constexpr int kNoStoredPosition = INT_MIN;

// Dots per inch by resolution index; the page default index 4 selects 300.
constexpr std::array<int, 7> kCopyResolutions = {50, 100, 150, 200, 300, 400, 600};

// A text read as a number the way the C library's atoi reads it: leading
// blanks, a sign, then digits up to the first other character; 0 without any.
int leadingInt(const QString& text) {
    // Example: " -12ab" skips the blank, reads the minus sign and stops at 'a', giving -12. The
    // value is capped at INT_MAX + 1 while digits accumulate, so "99999999999" gives INT_MAX and
    // "-99999999999" gives INT_MIN instead of overflowing.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    long long value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        value = std::min<long long>(value * 10 + (text.at(i).unicode() - u'0'), INT_MAX + 1LL);
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The Copy page has no save block and no compression choice. Its extra controls are the brightness
// field, four lists and a copies field with arrows. The brightness slider and the fit pair are not
// listed here; the constructor makes them.
ProfileInfo copyInfo() {
    using K = profiles::ControlKind;
    ProfileInfo info = profileInfoFor(resources::Function::Copy, resources::bmp::CopyBackground,
                                      QStringLiteral("Copy"), profiles::ScanProfile::Copy);
    info.defaults.resolution = 4;  // "300 dpi"
    info.layout.saveBlock = false;
    info.layout.compression = false;
    info.saveOrder = {QStringLiteral("Scanmode"),
                      QStringLiteral("Papersize"),
                      QStringLiteral("Imagequality"),
                      QStringLiteral("TwainUI"),
                      QStringLiteral("Fit to paper"),
                      QStringLiteral("Print paper size"),
                      QStringLiteral("Print Number"),
                      QStringLiteral("Print Quality"),
                      QStringLiteral("Print Mode"),
                      QStringLiteral("Print Name"),
                      kPrintQueue,
                      QStringLiteral("Brightness")};
    info.extraControls = {
        {kBrightness, K::Edit, QRect(268, 162, 36, 18), {}},
        {kPaper, K::List, QRect(112, 251, 147, 17), {}},
        {kCopies, K::NumberEdit, QRect(369, 251, 147, 18), {}},
        {kSpin, K::UpDown, QRect(369, 251, 147, 18), {}},
        {kPrinter, K::List, QRect(112, 283, 147, 17), {}},
        {kQuality,
         K::List,
         QRect(369, 283, 147, 17),
         {CJCopy::tr("Best"), CJCopy::tr("Good"), CJCopy::tr("Normal"), CJCopy::tr("Fast")}},
        {kMode,
         K::List,
         QRect(112, 315, 147, 17),
         {CJCopy::tr("Colour"), CJCopy::tr("Black and white")}},
    };
    using profiles::labelFor;
    using S = profiles::CaptionStyle;
    info.captions = {
        profiles::titleOf(QT_TRANSLATE_NOOP("PageCaptions", "Copy: print the scanned image")),
        labelFor(kSlider, {99, 158, 164, 27}, QT_TRANSLATE_NOOP("PageCaptions", "Brightness")),
        {S::Hint, QRect(310, 158, 120, 27), kRangeHint, 0},
        labelFor(0, {98, 192, 17, 15}, kScalingLabel),
        {S::Text, QRect(121, 188, 150, 23), QT_TRANSLATE_NOOP("PageCaptions", "Fit to page"), kFit},
        {S::Text, QRect(311, 188, 80, 23), QT_TRANSLATE_NOOP("PageCaptions", "100%"), kActual},
        profiles::headingAt(222, 536, QT_TRANSLATE_NOOP("PageCaptions", "Print Settings")),
        labelFor(kPaper, {112, 251, 147, 17}, QT_TRANSLATE_NOOP("PageCaptions", "Paper size")),
        labelFor(kCopies, {369, 251, 147, 18}, QT_TRANSLATE_NOOP("PageCaptions", "Copies")),
        labelFor(kPrinter, {112, 283, 147, 17}, QT_TRANSLATE_NOOP("PageCaptions", "Printer")),
        labelFor(kQuality, {369, 283, 147, 17}, QT_TRANSLATE_NOOP("PageCaptions", "Print quality")),
        labelFor(kMode, {112, 315, 147, 17}, QT_TRANSLATE_NOOP("PageCaptions", "Print mode")),
    };
    return info;
}

}  // namespace

// "Fit to paper" is read before OnInitDialog, so initOwnControls already shows the stored choice.
// The pair and slider are put in controls_ before OnInitDialog, which reaches them through
// skinButton, control and slider.
CJCopy::CJCopy(const profiles::PageServices& services, QWidget* parent,
               const profiles::PageTimers& timers)
    : CProfilePage(copyInfo(), services, parent),
      printing_(services.printers, services.prompts),
      copiesTimer_(profiles::makePageTimer(timers)),
      brightnessTimer_(profiles::makePageTimer(timers)) {
    settings_.ReadDword(QStringLiteral("Fit to paper"), fitToPaper_, 0);

    // The pair and the slider are the page's own kinds of control.
    for (int id : {kFit, kActual}) {
        auto* button = new CSkinButton(id, this, CSkinButton::Kind::RadioButton);
        button->setObjectName(QStringLiteral("ctl%1").arg(id));
        controls_[id] = button;
    }
    auto* brightnessSlider = new CSkinSlider(this);
    brightnessSlider->setObjectName(QStringLiteral("ctl%1").arg(kSlider));
    // As wide as the channel once fitted, and moved into place at initialisation.
    brightnessSlider->setGeometry(94, 158, 174, 27);
    controls_[kSlider] = brightnessSlider;
    // Digits only, and no more than the copies limit by typing; a longer
    // stored text still shows, and data exchange refuses it.
    edit(kCopies)->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kCopiesLimit)), edit(kCopies)));

    // Each timer calls its handler when it fires. Restarting a timer in the change handlers delays
    // its check.
    copiesTimer_->setHandler([this] { onCopiesTimer(); });
    brightnessTimer_->setHandler([this] { onBrightnessTimer(); });
    connect(skinButton(kFit), &CSkinButton::clicked, this, &CJCopy::OnFitToPaper);
    connect(skinButton(kActual), &CSkinButton::clicked, this, &CJCopy::OnActualSize);
    connect(list(kPrinter), &QComboBox::activated, this, &CJCopy::onPrinterChanged);
    connect(edit(kCopies), &QLineEdit::textChanged, this, &CJCopy::onCopiesChanged);
    connect(edit(kBrightness), &QLineEdit::textChanged, this, &CJCopy::onBrightnessChanged);
    connect(brightnessSlider, &CSkinSlider::hscroll, this, &CJCopy::onSliderScroll);
    OnInitDialog();
}

CJCopy::~CJCopy() = default;

CSkinSlider* CJCopy::slider() const {
    return controlAs<CSkinSlider>(kSlider);
}

// Maps a list's id to the field that mirrors its selection; -1 for any id that is not one of the
// four print lists.
int CJCopy::printListField(int listId) const {
    switch (listId) {
        case kPaper:
            return paper_;
        case kPrinter:
            return printer_;
        case kQuality:
            return quality_;
        case kMode:
            return mode_;
        default:
            return -1;
    }
}

// setUp true draws the pair in the skins used while the page is set up, before any click.
void CJCopy::initOwnControls() {
    showFitChoice(true);
    skinButton(kFit)->setGeometry(98, 192, 17, 15);
    skinButton(kActual)->setGeometry(288, 192, 17, 15);
    edit(kBrightness)->setGeometry(268, 162, 36, 18);

    CSkinSlider* s = slider();
    // A page step of 5 moves brightness by 5 per page click within −100..100.
    s->setRange(kMinBrightness, kMaxBrightness);
    s->setPageStep(5);
    s->SetBitmaps(kChannel, kThumb);
    s->setGeometry(99, 158, 164, 27);
}

// Spin arrows are limited to 1–99 and drive the copies field as their buddy. If FillPrinterList
// fails, the printer and paper lists are left unfilled, so OnScan later finds no printer selected.
void CJCopy::OnInitDialog() {
    CProfilePage::OnInitDialog();

    edit(kBrightness)->setText(QString::number(brightness_));
    auto* spin = controlAs<CUpDown>(kSpin);
    spin->setBuddy(edit(kCopies));
    spin->setRange(1, 99);
    edit(kCopies)->setText(copies_);
    nameOwnControls();

    delivery::Choices printers;
    if (!printing_.FillPrinterList(printers)) return;
    delivery::fillComboBox(*list(kPrinter), printers);
    selectStoredPrinter();
    fillPaperList();
    // Without a stored choice, the printer's own paper rather than its first.
    int paper = printing_.defaultPaperIndex();
    // A missing "Print paper size" keeps the printer's own paper index as read.
    settings_.ReadDword(QStringLiteral("Print paper size"), paper, paper);
    selectIndex(kPaper, paper);
}

// "Print Queue" is the stored queue name and "Print Name" the stored list position; a missing
// position becomes std::nullopt. storedPrinter picks the index from these and the default
// printer's index. Its missing value is kept in missingQueue_ for OnScan's message and for saving.
void CJCopy::selectStoredPrinter() {
    QString queue;
    settings_.ReadString(kPrintQueue, queue, QString());
    int position = kNoStoredPosition;
    settings_.ReadDword(QStringLiteral("Print Name"), position, kNoStoredPosition);
    const CPrinting::StoredPrinter chosen = CPrinting::storedPrinter(
        delivery::choicesOf(*list(kPrinter)).entries, queue,
        position == kNoStoredPosition ? std::nullopt : std::optional<int>(position),
        printing_.defaultPrinterIndex());
    missingQueue_ = chosen.missing;
    selectIndex(kPrinter, chosen.index);
}

void CJCopy::nameOwnControls() {
    // The field beside the slider and the copies arrows carry their
    // neighbour's words; the hint under the slider and the heading of the
    // pair describe them.
    const QString brightness = captionOf(kSlider);
    edit(kBrightness)->setAccessibleName(brightness);
    controlAs<CUpDown>(kSpin)->setAccessibleName(captionOf(kCopies));
    const QString range = QCoreApplication::translate("PageCaptions", kRangeHint);
    slider()->setAccessibleDescription(range);
    edit(kBrightness)->setAccessibleDescription(range);
    const QString scaling = QCoreApplication::translate("PageCaptions", kScalingLabel);
    for (int id : {kFit, kActual}) control(id)->setAccessibleDescription(scaling);
}

void CJCopy::fillPaperList() {
    delivery::Choices papers = delivery::choicesOf(*list(kPaper));
    // The papers come from the printer list's current choice. On failure the paper list and
    // papersOf_ stay as they were.
    if (!printing_.FillPaperList(delivery::choicesOf(*list(kPrinter)), papers)) return;
    delivery::fillComboBox(*list(kPaper), papers);
    papersOf_ = list(kPrinter)->currentText();
}

void CJCopy::matchPaperListToPrinter() {
    // Refills only when a printer is selected and its name differs from the one the papers were
    // filled for.
    if (listIndex(kPrinter) >= 0 && list(kPrinter)->currentText() != papersOf_) fillPaperList();
}

void CJCopy::LoadSettings() {
    // Each read starts from its default, so a missing setting yields that default.
    auto read = [this](const char* name, int def) {
        int value = def;
        settings_.ReadDword(QString::fromLatin1(name), value, def);
        return value;
    };
    const ProfileDefaults& d = info_.defaults;
    selectIndex(kScanMode, read("Scanmode", d.scanMode));
    selectIndex(kResolution, read("Imagequality", d.resolution));
    selectIndex(kScanArea, read("Papersize", d.scanArea));
    selectStoredPrinter();
    // The papers must be the stored printer's, whichever printer the user
    // looked at since.
    matchPaperListToPrinter();
    selectIndex(kPaper, read("Print paper size", printing_.defaultPaperIndex()));
    selectIndex(kQuality, read("Print Quality", 0));
    selectIndex(kMode, read("Print Mode", 0));
    // UpdateData(true) copies the list choices just made into the fields first. Otherwise the
    // UpdateData(false) below would reselect the lists from stale field values.
    UpdateData(true);

    brightness_ = read("Brightness", 0);
    slider()->SetThumbPos(brightness_);
    edit(kBrightness)->setText(QString::number(brightness_));
    settings_.ReadString(QStringLiteral("Print Number"), copies_, QStringLiteral("1"));
    fitToPaper_ = read("Fit to paper", 0);
    showFitChoice(true);
    UpdateData(false);
}

void CJCopy::saveOwnValue(const QString& name) {
    auto dword = [this, &name](int value) {
        // Signed fields are stored as their 32-bit pattern, so a brightness of -5 is written as
        // 4294967291.
        settings_.WriteDword(name, static_cast<std::uint32_t>(value));
    };
    if (name == QLatin1String("Fit to paper"))
        dword(fitToPaper_);
    else if (name == QLatin1String("Print paper size"))
        dword(paper_);
    else if (name == QLatin1String("Print Number"))
        settings_.WriteString(name, copies_);
    else if (name == QLatin1String("Print Quality"))
        dword(quality_);
    else if (name == QLatin1String("Print Mode"))
        dword(mode_);
    else if (name == QLatin1String("Print Name"))
        dword(printer_);
    else if (name == kPrintQueue)
        // A printer that is gone stays the choice until another is chosen.
        settings_.WriteString(name, printer_ >= 0 && printer_ < list(kPrinter)->count()
                                        ? list(kPrinter)->itemText(printer_)
                                        : missingQueue_);
    else if (name == QLatin1String("Brightness"))
        dword(brightness_);
}

bool CJCopy::exchangeOwnData(bool save) {
    // The four lists and the fields that mirror their selected index, in one table for both
    // directions.
    const std::array<std::pair<int, int*>, 4> lists = {
        {{kPaper, &paper_}, {kPrinter, &printer_}, {kQuality, &quality_}, {kMode, &mode_}}};
    QLineEdit* copiesEdit = edit(kCopies);
    QLineEdit* brightnessEdit = edit(kBrightness);
    if (!save) {
        for (const auto& [id, field] : lists) selectIndex(id, *field);
        if (copiesEdit->text() != copies_) copiesEdit->setText(copies_);
        const QString brightness = QString::number(brightness_);
        if (brightnessEdit->text() != brightness) brightnessEdit->setText(brightness);
        return true;
    }
    // A list with nothing selected stores its index as is.
    for (const auto& [id, field] : lists) *field = listIndex(id);

    auto refuse = [this](const QString& message, QLineEdit* field) {
        prompts().showMessage(message, platform::PromptIcon::Exclamation,
                              platform::PromptButtons::Ok, this);
        field->setFocus();
        return false;
    };
    // The text is taken before it is checked, as the framework's exchange does.
    copies_ = copiesEdit->text();
    // Example: a stored "100" (3 characters) shows in the field but is refused here, with focus
    // moved to it.
    if (copies_.size() > kCopiesLimit)
        return refuse(kTooLongMessage().arg(kCopiesLimit), copiesEdit);
    bool ok = false;
    // Unlike leadingInt, toInt accepts only a whole number, so "12a" or an empty field is refused.
    const int brightness = brightnessEdit->text().trimmed().toInt(&ok);
    if (!ok) return refuse(kNotIntegerMessage(), brightnessEdit);
    // Stored before the range check, so a refused value such as 150 stays in brightness_ until
    // onBrightnessTimer clamps it.
    brightness_ = brightness;
    if (brightness < kMinBrightness || brightness > kMaxBrightness)
        return refuse(kRangeMessage().arg(kMinBrightness).arg(kMaxBrightness), brightnessEdit);
    return true;
}

// List choices go to the controls first. UpdateData(true) then pulls them into the fields before
// brightness_ and copies_ are reset, so UpdateData(false) writes the new defaults back without
// undoing the lists. The defaults are saved at once.
void CJCopy::OnDefaults() {
    const ProfileDefaults& d = info_.defaults;
    selectIndex(kScanMode, d.scanMode);
    selectIndex(kResolution, d.resolution);
    selectIndex(kScanArea, d.scanArea);
    selectIndex(kScanner, 0);
    twainUi_ = 1;
    fitToPaper_ = 0;
    showFitChoice(true);
    // Forgetting a missing queue means a default printer is not reported as gone.
    missingQueue_.clear();
    selectIndex(kPrinter, printing_.defaultPrinterIndex());
    matchPaperListToPrinter();
    selectIndex(kPaper, printing_.defaultPaperIndex());
    selectIndex(kQuality, 0);
    selectIndex(kMode, 0);
    slider()->SetThumbPos(0);
    UpdateData(true);
    brightness_ = 0;
    copies_ = QStringLiteral("1");
    UpdateData(false);
    SaveSettings();
}

void CJCopy::OnApply() {
    // A value the exchange refused is not stored; its message has been shown.
    if (!UpdateData(true)) return;
    SaveSettings();
}

void CJCopy::OnScan() {
    // The exchange's result is ignored here. copies_ is taken before the exchange checks anything,
    // and the range test below covers it.
    UpdateData(true);
    // leadingInt reads the text as atoi does, so "" and "0" both fail the 1–99 range and stop the
    // scan.
    const int copies = leadingInt(copies_);
    if (copies < 1 || copies > 99) {
        prompts().showMessage(kCopiesMessage(), platform::PromptIcon::Exclamation,
                              platform::PromptButtons::Ok, this);
        return;
    }
    if (listIndex(kPrinter) < 0) {
        // No printer is listed also when the print service is not running.
        const QString message =
            printing_.state({}) == delivery::PrintState::NoServer
                ? tr("The print service (CUPS) is not running, so no printer can be used. Install "
                     "the cups package and start the service.")
            : !missingQueue_.isEmpty() ? kPrinterGoneMessage().arg(missingQueue_)
                                       : kNoPrinterMessage();
        prompts().showMessage(message, platform::PromptIcon::Exclamation,
                              platform::PromptButtons::Ok, this);
        return;
    }
    // Settings are saved before scanning. The scan button stays disabled until acquisition fails
    // or printing has been tried.
    SaveSettings();
    setScanButtonEnabled(false);
    if (!profiles::AcquireImage(*this)) {
        setScanButtonEnabled(true);
        return;
    }

    // The job uses the lists' current selections rather than the fields. copies is the checked
    // number from above.
    CPrinting::Job job;
    job.printer = list(kPrinter)->currentText();
    job.paperIndex = listIndex(kPaper);
    job.fitToPaper = fitToPaper_ != 0;
    job.copies = copies;
    job.qualityIndex = listIndex(kQuality);
    job.modeIndex = listIndex(kMode);
    // A failure message is chosen by the state of the printer's queue; Ready keeps the general
    // message.
    if (!printing_.PrintImage(job, lead_.image())) {
        QString message = kPrintFailedMessage();
        switch (printing_.state(job.printer)) {
            case delivery::PrintState::NoServer:
                message =
                    tr("The copy was not printed because the print service stopped. Start it (cups "
                       "package) and try again.");
                break;
            case delivery::PrintState::Refusing:
                message = tr("The copy was not printed: printer %1 is not accepting jobs. Enable "
                             "it (cupsenable %1, cupsaccept %1) or choose another printer.")
                              .arg(job.printer);
                break;
            case delivery::PrintState::Ready:
                break;
        }
        prompts().showMessage(message, platform::PromptIcon::Exclamation,
                              platform::PromptButtons::Ok, this);
    }
    setScanButtonEnabled(true);
}

profiles::ScanParameters CJCopy::copyScanParameters(int resolutionIndex, int scanModeIndex,
                                                    int scanAreaIndex, const QString& printer,
                                                    int systemMajorVersion) {
    using acquisition::PixelMode;
    profiles::ScanParameters p = profiles::scanParameters(
        profiles::ScanProfile::Copy, resolutionIndex, scanModeIndex, scanAreaIndex);
    // Example: index 4 gives 300 dpi; an index outside 0–6, such as -1 for no selection, gives
    // 150.
    p.resolution =
        resolutionIndex >= 0 && resolutionIndex < static_cast<int>(kCopyResolutions.size())
            ? kCopyResolutions[resolutionIndex]
            : 150;
    switch (scanModeIndex) {
        case 0:
            p.mode = PixelMode::Colour;
            break;
        case 1:
            // Mode 1 is grey, except on a system whose major version is 4 with the printer named
            // by kAcrobatDistiller, where it stays colour.
            p.mode = systemMajorVersion == 4 && printer == kAcrobatDistiller ? PixelMode::Colour
                                                                             : PixelMode::Grey;
            break;
        case 2:
            p.mode = PixelMode::BlackWhite;
            break;
        default:
            p.mode = PixelMode::None;
            break;
    }
    return p;
}

std::optional<profiles::ScanParameters> CJCopy::ownScanParameters() const {
    // With no printer selected, an empty name is passed, so the mode-1 colour case cannot apply.
    const QString printer = listIndex(kPrinter) >= 0 ? list(kPrinter)->currentText() : QString();
    return copyScanParameters(listIndex(kResolution), listIndex(kScanMode), listIndex(kScanArea),
                              printer, services().systemVersion());
}

// Reads the slider thumb, which can differ from brightness_ while a typed value waits for its
// timer.
int CJCopy::brightness() const {
    return slider()->GetThumbPos();
}

void CJCopy::showFitChoice(bool setUp) {
    CSkinButton* chosen = skinButton(fitToPaper_ ? kFit : kActual);
    CSkinButton* other = skinButton(fitToPaper_ ? kActual : kFit);
    // setUp true puts kPairFocus in each button's fifth skin slot in place of its own bitmap.
    // Otherwise the chosen button uses kChosen throughout and the other kOther.
    chosen->SetSkin(kChosen, kChosen, kChosen, kChosen, setUp ? kPairFocus : kChosen, 0,
                    CSkinButton::Unscaled, 0, 4);
    other->SetSkin(kOther, kOther, kOther, kOther, setUp ? kPairFocus : kOther, 0,
                   CSkinButton::Unscaled, 0, 4);
}

void CJCopy::OnFitToPaper() {
    onPairClicked(true);
}

void CJCopy::OnActualSize() {
    onPairClicked(false);
}

void CJCopy::onPairClicked(bool fit) {
    fitToPaper_ = fit ? 1 : 0;
    showFitChoice(false);
    // Focus moves to the parent widget after a click.
    if (QWidget* owner = parentWidget()) owner->setFocus();
}

void CJCopy::onPrinterChanged() {
    fillPaperList();
}

void CJCopy::onCopiesChanged() {
    // Each keystroke restarts the 1-second wait, so only the last change is checked.
    copiesTimer_->start(kCopiesDelayMs);
}

void CJCopy::onCopiesTimer() {
    UpdateData(true);
    // Example: an empty field or "0" becomes "1" once typing pauses; "5x" reads as 5 and is kept.
    if (leadingInt(copies_) < 1) copies_ = QStringLiteral("1");
    UpdateData(false);
}

void CJCopy::onBrightnessChanged() {
    const QString text = edit(kBrightness)->text();
    // The thumb follows the typed text right away, read as atoi would.
    slider()->SetThumbPos(leadingInt(text));
    // More than three characters, such as "1000" or "-100", is checked at once. A shorter
    // non-empty text waits 800 ms. An empty field resets brightness to 0 and writes "0" back after
    // the same delay.
    if (text.size() > 3) {
        brightnessTimer_->start(0);
    } else if (!text.isEmpty()) {
        brightnessTimer_->start(kBrightnessDelayMs);
    } else {
        brightness_ = 0;
        sleepUserInterface(kBrightnessDelayMs);
        UpdateData(false);
    }
}

void CJCopy::onBrightnessTimer() {
    UpdateData(true);
    // Out-of-range values are clamped, for example 150 becomes 100 and -300 becomes -100. The
    // field and the thumb then show the clamped value.
    brightness_ = std::clamp(brightness_, kMinBrightness, kMaxBrightness);
    UpdateData(false);
    slider()->SetThumbPos(brightness_);
}

void CJCopy::onSliderScroll(int code) {
    // Line, page, thumb-tracking and end-of-track notifications copy the thumb position into
    // brightness_ and the field; other codes change nothing.
    switch (code) {
        case TB_LINEUP:
        case TB_LINEDOWN:
        case TB_PAGEUP:
        case TB_PAGEDOWN:
        case TB_THUMBTRACK:
        case TB_ENDTRACK:
            brightness_ = slider()->GetThumbPos();
            edit(kBrightness)->setText(QString::number(brightness_));
            break;
        default:
            break;
    }
}
