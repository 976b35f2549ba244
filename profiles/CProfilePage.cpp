/*
 * Implements the shared frame of a profile page: it builds the frame's controls and the page's own
 * controls from specs, lays them out on a painted background, and keeps the on-screen values and
 * the page fields in step through UpdateData. LoadSettings, SaveSettings, OnDefaults and OnApply
 * move those fields to and from the page's settings section in the order the ProfileInfo gives.
 * Scanning follows runFileScan: pick a free numbered output name, acquire, write, publish and hand
 * on. Virtual hooks let a concrete page add controls and values. Those hooks only dispatch
 * correctly because OnInitDialog runs after the concrete constructor has finished.
 */
#include "profiles/CProfilePage.h"

#include "platform/Notifications.h"
#include "platform/Prompt.h"
#include "profiles/CUpDown.h"
#include "profiles/ExchangeMessages.h"
#include "profiles/OutputNaming.h"
#include "profiles/ProfileControls.h"
#include "widgets/CSkinButton.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

// Fixed page size, used both by resize and by the centring arithmetic in OnInitDialog.
constexpr int kPageWidth = 550;
constexpr int kPageHeight = 372;
// Maximum length of the file name field, and the limit exchangeFrameData checks before taking the
// name.
constexpr int kFileNameLimit = 100;
// Delay before a typed compression level is validated, so a user can finish typing a number of up
// to three digits.
constexpr int kLevelDelayMs = 800;

using namespace profiles::frame;
// List index of the file type whose compression level is editable; enableLevelForType compares
// against it.
constexpr int kJpgIndex = 2;

// Shown once for each character the file name filter removed.
QString kFileNameMessage() {
    return QCoreApplication::translate(
        "CProfilePage", "A file name cannot contain any of these characters: \\ / * ? : > < | \"");
}
// Lists what the folder filter refuses on this system.
QString kFolderMessage() {
    return QCoreApplication::translate(
        "CProfilePage", "A folder name cannot contain any of these characters: \\ * ? > < | \"");
}
using profiles::kNotIntegerMessage;
using profiles::kTooLongMessage;
// Shown by onLevelTimer when the taken level lies outside 0 to 100, before it is clamped.
QString kLevelRangeMessage() {
    return QCoreApplication::translate("CProfilePage",
                                       "Please enter a whole number from 0 to 100.");
}
QString kEmptyNameMessage() {
    return QCoreApplication::translate("CProfilePage", "Please enter a file name and a folder...");
}
QString kBrowseTitle() {
    return QCoreApplication::translate("CProfilePage", "Choose a folder:");
}

// Sets Base, Window and Button in all three colour groups, so a disabled or unfocused edit or list
// keeps the same colour as an active one.
void paintControl(QWidget* w) {
    QPalette pal = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, kProfileControlColour);
        pal.setColor(group, QPalette::Window, kProfileControlColour);
        pal.setColor(group, QPalette::Button, kProfileControlColour);
    }
    w->setPalette(pal);
}

}  // namespace

// The dialog class and section are built from pointer and length, so the function table's strings
// need no terminator. All other members keep their defaults for the concrete page to fill in.
ProfileInfo profileInfoFor(resources::Function function, int background, const QString& ownName,
                           profiles::ScanProfile profile) {
    const auto& f = resources::info(function);
    ProfileInfo info;
    info.className = QString::fromLatin1(f.dialogClass.data(), qsizetype(f.dialogClass.size()));
    info.section = QString::fromLatin1(f.section.data(), qsizetype(f.section.size()));
    info.templateId = f.dialogTemplate;
    info.background = background;
    info.ownName = ownName;
    info.profile = profile;
    return info;
}

CProfilePage::CProfilePage(ProfileInfo info, const profiles::PageServices& services,
                           QWidget* parent)
    : QWidget(parent), info_(std::move(info)), services_(services), settings_(services.prompts) {
    // The settings section is opened before anything reads from it. TwainUI falls back to 1 when
    // the section holds no value.
    settings_.Open(HKEY_CURRENT_USER, QStringLiteral("Software"), QStringLiteral("Q9X3"),
                   QStringLiteral("HotKey_Q9X3"), info_.section);
    settings_.ReadDword(QStringLiteral("TwainUI"), twainUi_, 1);
    setObjectName(info_.className);
    // The Document box and its caption are appended before buildControls and addPageCaptions run,
    // so they are built and captioned like the page's own controls. "Document" joins saveOrder
    // only once, so SaveSettings never writes it twice.
    if (info_.documentBox) {
        const QPoint at = *info_.documentBox;
        info_.extraControls.push_back({resources::profile::Document,
                                       profiles::ControlKind::SkinCheckBox,
                                       QRect(at, QSize(20, 20)),
                                       {}});
        info_.captions.push_back({profiles::CaptionStyle::Text,
                                  QRect(at.x() + 27, at.y() - 2, 330, 24), info_.documentCaption,
                                  resources::profile::Document});
        if (!info_.saveOrder.contains(QLatin1String("Document")))
            info_.saveOrder << QStringLiteral("Document");
    }

    // Frame controls come first and the page's own controls follow them. The controls_ map is then
    // keyed by each spec's ID.
    std::vector<profiles::ControlSpec> specs = profiles::frameControls(info_.layout);
    specs.insert(specs.end(), info_.extraControls.begin(), info_.extraControls.end());
    controls_ = profiles::buildControls(this, specs);
    // Only edits and lists get the control colour. Skin buttons keep their bitmaps.
    if (auto* name = edit(kFileName)) name->setMaxLength(kFileNameLimit);
    for (auto& [id, w] : controls_)
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) paintControl(w);

    if (auto* box = skinButton(resources::profile::Document))
        connect(box, &CSkinButton::clicked, this, &CProfilePage::OnDocumentClicked);

    // A single-shot timer: each restart in onLevelChanged replaces the pending check, so only the
    // last keystroke within the delay is validated.
    levelTimer_.setSingleShot(true);
    connect(&levelTimer_, &QTimer::timeout, this, &CProfilePage::onLevelTimer);
    connectFrameHandlers();
}

// Closes the section opened in the constructor.
CProfilePage::~CProfilePage() {
    settings_.Close();
}

// Returns nullptr for an ID the page did not build, which is why every caller tests the result
// first.
QWidget* CProfilePage::control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QComboBox* CProfilePage::list(int id) const {
    return controlAs<QComboBox>(id);
}
QLineEdit* CProfilePage::edit(int id) const {
    return controlAs<QLineEdit>(id);
}
CSkinButton* CProfilePage::skinButton(int id) const {
    return controlAs<CSkinButton>(id);
}

// All four skin states get the same picture, so hovering or pressing does not change how the box
// looks.
void CProfilePage::showTickBox(int id, bool ticked) const {
    auto* box = skinButton(id);
    if (!box) return;
    const int picture = ticked ? resources::bmp::CheckTicked : resources::bmp::CheckEmpty;
    box->SetSkin(picture, picture, picture, picture, 0, 0, 0, 0, 0);
    box->update();
}

// Reads the list as it shows now. indexField instead returns what was last taken into the fields.
int CProfilePage::listIndex(int id) const {
    const QComboBox* l = list(id);
    return l ? l->currentIndex() : -1;
}

// Any ID other than the four exchanged lists gives -1.
int CProfilePage::indexField(int listId) const {
    switch (listId) {
        case kScanMode:
            return scanMode_;
        case kResolution:
            return resolution_;
        case kScanArea:
            return scanArea_;
        case kFileType:
            return fileType_;
        default:
            return -1;
    }
}

QString CProfilePage::fileTypeText(int index) const {
    const QComboBox* types = list(kFileType);
    if (!types || index < 0 || index >= types->count()) return {};
    return types->itemText(index);
}

// An index outside the list clears the selection. For example, index 7 on a five-item list selects
// nothing, and listIndex then gives -1.
void CProfilePage::selectIndex(int id, int index) {
    if (QComboBox* l = list(id)) l->setCurrentIndex(index >= 0 && index < l->count() ? index : -1);
}

void CProfilePage::enableLevelForType(int fileTypeIndex) {
    if (QWidget* level = control(kLevel)) level->setEnabled(fileTypeIndex == kJpgIndex);
}

void CProfilePage::setScanButtonEnabled(bool enabled) {
    if (QWidget* scan = control(kScan)) scan->setEnabled(enabled);
}

// QComboBox::activated fires only on a user choice, not on setCurrentIndex, so programmatic
// selections in LoadSettings and OnDefaults do not re-enter onListSelection.
void CProfilePage::connectFrameHandlers() {
    for (int id : {kScanMode, kResolution, kFileType, kScanner, kScanArea}) {
        if (QComboBox* l = list(id))
            connect(l, &QComboBox::activated, this, [this, id] { onListSelection(id); });
    }
    // The filters correct what the user types; texts the program puts there
    // (stored settings, the default folder, a browsed folder) are real paths.
    for (int id : {kFileName, kFolder}) {
        // textChanged fires for every change, including setText, so rememberText always sees the
        // previous text. textEdited fires only for user edits, which are the only ones filtered.
        if (QLineEdit* e = edit(id)) {
            connect(e, &QLineEdit::textChanged, this, [this, id] { rememberText(id); });
            connect(e, &QLineEdit::textEdited, this, [this, id] { onNameEdited(id); });
        }
    }
    // The tooltip lambda has the folder edit as its context, so the connection ends with that
    // widget.
    if (QLineEdit* folder = edit(kFolder)) {
        const QString hint =
            tr("A folder that does not start with / lies in your home folder; "
               "~ stands for your home folder.");
        folder->setToolTip(hint);
        // The whole path, which the field may show shortened.
        connect(folder, &QLineEdit::textChanged, folder, [folder, hint](const QString& path) {
            folder->setToolTip(path.isEmpty() ? hint : path + QLatin1Char('\n') + hint);
        });
    }
    if (QLineEdit* level = edit(kLevel))
        connect(level, &QLineEdit::textChanged, this, &CProfilePage::onLevelChanged);
    if (auto* browse = skinButton(kBrowse))
        connect(browse, &CSkinButton::clicked, this, &CProfilePage::onBrowse);
    // Pages that lack one of these buttons simply get no connection for it.
    const std::pair<int, void (CProfilePage::*)()> commands[] = {
        {kDefaults, &CProfilePage::OnDefaults},
        {kApply, &CProfilePage::OnApply},
        {kScan, &CProfilePage::OnScan}};
    for (const auto& [id, handler] : commands) {
        if (auto* button = controlAs<QPushButton>(id))
            connect(button, &QPushButton::clicked, this, handler);
    }
}

// The first UpdateData(false) pushes the constructor-time field values into the freshly built
// controls, before any settings are read.
void CProfilePage::OnInitDialog() {
    UpdateData(false);

    resize(kPageWidth, kPageHeight);
    // Centres on the parent when there is one, else on the primary screen. For example, an 800×600
    // parent gives (800−550)/2 = 125 and (600−372)/2 = 114.
    if (QWidget* parent = parentWidget()) {
        move((parent->width() - kPageWidth) / 2, (parent->height() - kPageHeight) / 2);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.width() / 2 - kPageWidth / 2, s.height() / 2 - kPageHeight / 2);
    }

    background_ = SkinPicture(info_.background);

    // Browse gets fixed skin bitmaps and a fixed place on the background.
    if (CSkinButton* browse = skinButton(kBrowse)) {
        browse->SetSkin(200, 199, 201, 200, 201, 0, 0, 0, 0);
        browse->setGeometry(278, 217, 110, 33);
    }
    initOwnControls();
    showDocumentState();
    if (auto* box = skinButton(resources::profile::Document))
        box->setGeometry(QRect(*info_.documentBox, QSize(20, 20)));

    // The level edit lies exactly under the spin control and becomes its buddy. The 0–100 range
    // matches the clamp in onLevelTimer.
    if (auto* spin = controlAs<CUpDown>(kLevelSpin)) {
        spin->setGeometry(368, 157, 146, 19);
        edit(kLevel)->setGeometry(368, 157, 146, 19);
        spin->setBuddy(edit(kLevel));
        spin->setRange(0, 100);
        edit(kLevel)->setText(QString::number(level_));
    }

    // Captions are added after every control is placed, because reading-order tabbing depends on
    // final geometry.
    addPageCaptions();

    setWindowTitle(info_.className);
    lead_.setEnabled(true);
    // The imaging control is set up and the first scanner is selected before the page hook runs.
    // LoadSettings comes last, so stored values override everything set here.
    selectIndex(kScanner, 0);
    lead_.setSourceName("Pelorix Q9X3");
    initProfileSteps();
    LoadSettings();
}

// The page's own captions come before the frame's captions. Each caption is tied to a control
// looked up by ID.
void CProfilePage::addPageCaptions() {
    std::vector<profiles::Caption> all = info_.captions;
    const std::vector<profiles::Caption> frame =
        profiles::frameCaptions(info_.layout.saveBlock, info_.layout.compression);
    all.insert(all.end(), frame.begin(), frame.end());
    captions_ = profiles::addCaptions(this, all, [this](int id) { return control(id); });

    // The controls no caption stands beside are named in so many words.
    if (auto* browse = skinButton(kBrowse)) profiles::setPageButtonText(browse, tr("Browse"));
    // The folder is named by its caption.
    if (QLineEdit* folder = edit(kFolder)) folder->setAccessibleDescription(folder->toolTip());
    // Names the spin control after the caption of the level edit it drives, so both read the same.
    if (auto* spin = controlAs<CUpDown>(kLevelSpin)) spin->setAccessibleName(captionOf(kLevel));
    profiles::orderTabsByReading(this);
}

// Linear search for the caption whose buddy is the control. Empty when the ID is unknown or no
// caption points at it.
QString CProfilePage::captionOf(int controlId) const {
    const QWidget* target = control(controlId);
    if (!target) return {};
    for (const profiles::CaptionLabel* label : captions_) {
        if (label->buddy() == target) return label->text();
    }
    return {};
}

// Lists and texts are exchanged by table, so each entry pairs a control ID with the field it
// mirrors.
bool CProfilePage::exchangeFrameData(bool save) {
    const std::pair<int, int*> lists[] = {{kScanMode, &scanMode_},
                                          {kResolution, &resolution_},
                                          {kScanArea, &scanArea_},
                                          {kFileType, &fileType_}};
    if (!save) {
        // An out-of-range stored index leaves the list without a selection, via selectIndex.
        for (const auto& [id, field] : lists) selectIndex(id, *field);
        const std::pair<int, QString*> texts[] = {{kFileName, &fileName_}, {kFolder, &folder_}};
        for (const auto& [id, field] : texts) {
            // setText is called only when the text differs. Every setText fires textChanged, which
            // updates the text history and, for the level, restarts the level timer.
            if (QLineEdit* e = edit(id); e && e->text() != *field) e->setText(*field);
        }
        if (QLineEdit* e = edit(kLevel)) {
            const QString text = QString::number(level_);
            if (e->text() != text) e->setText(text);
        }
        return true;
    }
    // Saving takes the list indexes first. Validation then stops at the first bad value, leaving
    // later fields such as folder_ and level_ unchanged and focusing the offending edit.
    for (const auto& [id, field] : lists) {
        if (list(id)) *field = listIndex(id);
    }
    if (QLineEdit* e = edit(kFileName)) {
        if (e->text().size() > kFileNameLimit) {
            prompts().showMessage(kTooLongMessage().arg(kFileNameLimit),
                                  platform::PromptIcon::Exclamation, platform::PromptButtons::Ok,
                                  this);
            e->setFocus();
            return false;
        }
        fileName_ = e->text();
    }
    if (QLineEdit* e = edit(kFolder)) folder_ = e->text();
    if (QLineEdit* e = edit(kLevel)) {
        bool ok = false;
        // Surrounding spaces are allowed, but anything else that is not an integer fails. For
        // example, " 40 " gives 40 and "4a" fails. The 0–100 range is checked by onLevelTimer, not
        // here.
        const int value = e->text().trimmed().toInt(&ok);
        if (!ok) {
            prompts().showMessage(kNotIntegerMessage(), platform::PromptIcon::Exclamation,
                                  platform::PromptButtons::Ok, this);
            e->setFocus();
            return false;
        }
        level_ = value;
    }
    return true;
}

// The page's own exchange runs only when the frame's exchange succeeded.
bool CProfilePage::UpdateData(bool saveAndValidate) {
    if (!exchangeFrameData(saveAndValidate)) return false;
    return exchangeOwnData(saveAndValidate);
}

// Stored list indexes go straight into the controls and are taken into the fields with
// UpdateData(true). The text and level fields are then read directly, and the final
// UpdateData(false) shows them all.
void CProfilePage::LoadSettings() {
    int scanMode = info_.defaults.scanMode, resolution = info_.defaults.resolution;
    int scanArea = info_.defaults.scanArea, fileType = info_.defaults.fileType;
    settings_.ReadDword(QStringLiteral("Scanmode"), scanMode, scanMode);
    selectIndex(kScanMode, scanMode);
    settings_.ReadDword(QStringLiteral("Imagequality"), resolution, resolution);
    selectIndex(kResolution, resolution);
    settings_.ReadDword(QStringLiteral("Papersize"), scanArea, scanArea);
    selectIndex(kScanArea, scanArea);
    // File type is read only for pages with a save block. The level field is enabled only when the
    // page also has compression and the type is index 2.
    if (info_.layout.saveBlock) {
        settings_.ReadDword(QStringLiteral("Filetype"), fileType, fileType);
        selectIndex(kFileType, fileType);
        if (info_.layout.compression) enableLevelForType(fileType);
    }
    UpdateData(true);
    if (info_.layout.compression)
        settings_.ReadDword(QStringLiteral("LevelNum"), level_, info_.defaults.level);
    if (info_.layout.saveBlock) {
        // The raw stored name is kept separately from the filtered fileName_, so SaveSettings can
        // write it back unchanged while the user leaves the field alone.
        settings_.ReadString(QStringLiteral("Filename"), storedFileName_, info_.ownName);
        // A hand-written name could name another folder or hold a line break.
        fileName_ = filterFileName(storedFileName_).text;
        // The default folder is made whether or not the section holds one.
        const QString defaultFolder = profiles::DefaultFolder();
        settings_.ReadString(QStringLiteral("Filepath"), folder_, defaultFolder);
        // No folder is the default folder, not the root of the file system.
        if (folder_.isEmpty()) folder_ = defaultFolder;
    }
    loadOwnValues();
    if (info_.documentBox) {
        // Older settings files have no "Document": off.
        settings_.ReadDword(QStringLiteral("Document"), document_, 0);
        if (document_ != 1) document_ = 0;
        showDocumentState();
    }
    UpdateData(false);
    // The field may show less than a long stored name.
    if (QLineEdit* name = edit(kFileName)) fileName_ = loadedFileName_ = name->text();
}

// Writes in saveOrder's order. Names the frame does not know go to saveOwnValue, and "Document" is
// written only on pages that have the box.
void CProfilePage::SaveSettings() {
    auto dword = [this](const char* name, int value) {
        settings_.WriteDword(QString::fromLatin1(name), static_cast<std::uint32_t>(value));
    };
    for (const QString& name : info_.saveOrder) {
        if (name == QLatin1String("Scanmode"))
            dword("Scanmode", listIndex(kScanMode));
        else if (name == QLatin1String("Imagequality"))
            dword("Imagequality", listIndex(kResolution));
        else if (name == QLatin1String("Papersize"))
            dword("Papersize", listIndex(kScanArea));
        else if (name == QLatin1String("Filetype"))
            dword("Filetype", listIndex(kFileType));
        else if (name == QLatin1String("TwainUI"))
            dword("TwainUI", twainUi_);
        else if (name == QLatin1String("LevelNum"))
            dword("LevelNum", level_);
        else if (name == QLatin1String("Filename")) {
            // A name the user has changed since loading replaces the stored one. Otherwise the
            // stored name is written back as it was. For example, a stored "a/b" loads as "ab" and
            // is still saved as "a/b".
            if (fileName_ != loadedFileName_) storedFileName_ = loadedFileName_ = fileName_;
            settings_.WriteString(name, storedFileName_);
        } else if (name == QLatin1String("Filepath"))
            settings_.WriteString(name, folder_);
        else if (name == QLatin1String("Document") && info_.documentBox)
            dword("Document", document_);
        else
            saveOwnValue(name);
    }
}

// fileName_ and folder_ are checked as they stand in the fields. Onscreen edits have already
// reached them through onNameEdited's UpdateData(true).
void CProfilePage::OnApply() {
    if (fileName_.isEmpty() || folder_.isEmpty()) {
        prompts().showMessage(kEmptyNameMessage(), platform::PromptIcon::Exclamation,
                              platform::PromptButtons::Ok, this);
        return;
    }
    // What is stored is the absolute folder, whatever folder the program runs in.
    folder_ = profiles::absoluteFolder(folder_);
    // The absolute folder is shown in the field before the ".." check, so the user sees the path
    // being rejected.
    if (QLineEdit* e = edit(kFolder); e && e->text() != folder_) e->setText(folder_);
    if (profiles::hasParentStep(folder_)) {
        prompts().showMessage(tr("A folder in the path cannot be named \"..\"."),
                              platform::PromptIcon::Exclamation, platform::PromptButtons::Ok, this);
        return;
    }
    // Settings are saved before the folder is created, and EnsureFolder does not undo them.
    SaveSettings();
    profiles::EnsureFolder(prompts(), folder_, this);
}

// The lists are selected and taken into the fields first. Text and level defaults are then set,
// shown by UpdateData(false), and saved at once.
void CProfilePage::OnDefaults() {
    const ProfileDefaults& d = info_.defaults;
    selectIndex(kScanMode, d.scanMode);
    selectIndex(kResolution, d.resolution);
    selectIndex(kScanArea, d.scanArea);
    selectIndex(kScanner, 0);
    selectIndex(kFileType, d.fileType);
    twainUi_ = 1;
    UpdateData(true);
    if (info_.layout.saveBlock) {
        fileName_ = info_.ownName;
        storedFileName_ = loadedFileName_ = fileName_;
        folder_ = profiles::DefaultFolder();
    }
    if (info_.layout.compression) {
        level_ = d.level;
        enableLevelForType(d.fileType);
    }
    document_ = 0;
    showDocumentState();
    defaultOwnValues();
    UpdateData(false);
    SaveSettings();
}

void CProfilePage::OnScan() {
    runFileScan();
}

// Each early return after nextOutputName has either re-enabled Scan inside it or done so here. On
// success Scan is re-enabled after the temporary scan file is removed.
void CProfilePage::runFileScan() {
    SaveSettings();
    setScanButtonEnabled(false);
    const QString outputName = nextOutputName();
    if (outputName.isEmpty() || !profiles::TestOutputFile(prompts(), outputName, this)) return;
    profiles::OutputCommit output = outputCommit(outputName);
    // Nothing of ours is at the output name until it is published: a failure
    // leaves that name alone.
    if (!output.open(this) || !profiles::AcquireImage(*this, output.path())) {
        setScanButtonEnabled(true);
        return;
    }
    const profiles::WriteOutcome written = writeOutput(output.path());
    if (!written.ok) output.reportWriteFailure(written, this);
    // Delivery happens only when publishing gave a name. A failed write has been reported and
    // nothing is published.
    const QString published = written.ok ? output.publish(this) : QString();
    if (!published.isEmpty()) deliver(published);
    removeTemporaryScanFile();
    setScanButtonEnabled(true);
}

// Silent when the output is not a regular file. The message names the file and its folder, and the
// notification carries the full path.
void CProfilePage::announceFile(platform::PromptService& prompts, const QString& summary,
                                const QString& outputName) {
    const QFileInfo file(outputName);
    if (!file.isFile()) return;
    platform::Notifications::instance().notify(
        prompts, summary, tr("%1 in %2").arg(file.fileName(), file.absolutePath()),
        file.absoluteFilePath());
}

// A page that is already gone gives a null owner, so the box then has no parent.
void CProfilePage::tellLater(platform::PromptService& prompts, const QPointer<QWidget>& owner,
                             const QString& text) {
    prompts.showMessage(text, platform::PromptIcon::Exclamation, platform::PromptButtons::Ok,
                        owner.data());
}

QString CProfilePage::nextOutputName() {
    const QString extension = outputExtension();
    // An empty extension means the selected file type index is outside the list.
    if (extension.isEmpty()) {
        prompts().showMessage(
            tr("This function has no file type. Choose one on the function's page in Settings."),
            platform::PromptIcon::Exclamation, platform::PromptButtons::Ok, this);
        setScanButtonEnabled(true);
        return {};
    }
    // The field's text is taken first, so a typed but unexchanged name is used.
    if (QLineEdit* name = edit(kFileName)) fileName_ = name->text();
    const QString name = outputFileName();
    // The byte limit covers name, number and extension together.
    if (!profiles::fileNameFits(name, extension)) {
        prompts().showMessage(tr("The file name \"%1\" is too long. With the number and extension "
                                 "added to it, a file name can be at most %2 bytes.")
                                  .arg(name)
                                  .arg(profiles::kMaxFileNameBytes),
                              platform::PromptIcon::Exclamation, platform::PromptButtons::Ok, this);
        setScanButtonEnabled(true);
        return {};
    }
    folder_ = profiles::absoluteFolder(folder_);
    const QString output = profiles::MakeOutputName(folder_, name, extension, sideExtensions());
    if (output.isEmpty()) {
        // The message names the first numbered candidate, for example folder plus "Scan" plus
        // "0001.Jpg".
        profiles::ShowNamesRunOut(prompts(), folder_ + name + QStringLiteral("0001.") + extension,
                                  this);
        setScanButtonEnabled(true);
    }
    return output;
}

// While the field still shows the loaded name, the stored name is filtered again rather than using
// what the field may have shortened.
QString CProfilePage::outputFileName() const {
    return fileName_ == loadedFileName_ ? filterFileName(storedFileName_).text : fileName_;
}

// The fallback lambda recomputes a free name from the page's current folder and name, keeping the
// extension of the first choice.
profiles::OutputCommit CProfilePage::outputCommit(const QString& outputName) {
    const QString extension = QFileInfo(outputName).suffix();
    return profiles::OutputCommit(prompts(), outputName, [this, extension] {
        return profiles::MakeOutputName(folder_, outputFileName(), extension, sideExtensions());
    });
}

profiles::WriteOutcome CProfilePage::writeOutput(const QString& outputName) {
    return profiles::WriteOutputByType(*this, outputName, fileType());
}

void CProfilePage::removeTemporaryScanFile() {
    profiles::removeTemporaryScanFile(info_.profile);
}

// Only scan mode, resolution and file type are taken into the fields here. A file type change also
// switches the level field on pages with compression.
void CProfilePage::onListSelection(int id) {
    if (id == kScanMode || id == kResolution || id == kFileType) UpdateData(true);
    if (id == kFileType && info_.layout.compression) enableLevelForType(listIndex(kFileType));
    onListChanged(id);
}

// Keeps only the last two distinct texts of the edit. Repeated identical texts are ignored so that
// previous is not overwritten.
void CProfilePage::rememberText(int id) {
    const QString text = edit(id)->text();
    TextHistory& h = history_[id];
    if (text == h.current) return;
    h.previous = h.current;
    h.current = text;
}

void CProfilePage::onNameEdited(int id) {
    QLineEdit* e = edit(id);
    const QString after = e->text();
    // Whichever of the two change signals came first, the text before the edit is known.
    const TextHistory& h = history_[id];
    // If textChanged already ran, current equals after and the text before the edit is previous.
    // Otherwise it is still current.
    const QString before = h.current == after ? h.previous : h.current;
    // What was typed or pasted lies between the common start and the common end.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before[start] == after[start]) ++start;
    qsizetype end = 0;
    while (end < shorter - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    const QString typed = after.mid(start, after.size() - start - end);

    const bool isName = id == kFileName;
    // Only the inserted part is filtered, so a forbidden character already in the text, such as
    // one from the settings file, is left in place.
    const Filtered kept = isName ? filterFileName(typed) : filterFolder(typed);
    // Shows one message box per removed character. For example, pasting "a/b:c" shows the message
    // twice and keeps "abc".
    for (int i = 0; i < kept.removed; ++i)
        prompts().showMessage(isName ? kFileNameMessage() : kFolderMessage());
    QString text = after.left(start) + kept.text + after.right(end);
    qsizetype caret = start + kept.text.size();
    // A name too long already (from the settings file) may still be shortened.
    if (isName && !profiles::fileNameFits(text, outputExtension()) &&
        text.toUtf8().size() > before.toUtf8().size()) {
        prompts().showMessage(
            tr("This file name is too long. With the number and extension added to it, a file name "
               "can be at most %1 bytes (most Chinese characters take 3 bytes).")
                .arg(profiles::kMaxFileNameBytes),
            platform::PromptIcon::Exclamation, platform::PromptButtons::Ok, this);
        text = before;
        caret = start;
    }
    // Folders are cut at kFolderLimit characters without any message.
    if (!isName) text.truncate(profiles::kFolderLimit);
    // The text is reset only when filtering changed it. The caret goes just after the kept
    // insertion, capped at the text's length.
    if (text != after) {
        e->setText(text);
        e->setCursorPosition(static_cast<int>(std::min(caret, text.size())));
    }
    UpdateData(true);
}

void CProfilePage::startLevelTimer(int delay) {
    levelTimer_.start(delay);
}

// More than three characters cannot be a valid level, so the check runs at once. One to three
// characters wait 800 ms. An emptied field sets the level to 0 after blocking through the
// services' sleep.
void CProfilePage::onLevelChanged() {
    const QLineEdit* e = edit(kLevel);
    const qsizetype n = e ? e->text().size() : 0;
    if (n > 3) {
        startLevelTimer(0);
    } else if (n >= 1) {
        startLevelTimer(kLevelDelayMs);
    } else {
        level_ = 0;
        services_.sleep(kLevelDelayMs);
        UpdateData(false);
    }
}

// Example: "150" is taken as 150, reported as out of range, clamped to 100 and shown as "100". If
// the taken text was not an integer, level_ keeps its last value and that value is shown again.
void CProfilePage::onLevelTimer() {
    // A failed exchange has told the user; the field then gets the last good value back.
    UpdateData(true);
    if (level_ < 0 || level_ > 100) {
        prompts().showMessage(kLevelRangeMessage(), platform::PromptIcon::None,
                              platform::PromptButtons::Ok, this);
    }
    level_ = std::clamp(level_, 0, 100);
    UpdateData(false);
}

// A cancelled or empty choice leaves the folder alone. Focus returns to the page either way.
void CProfilePage::onBrowse() {
    const auto chosen = prompts().browseFolder(this, kBrowseTitle(), folder_);
    if (chosen && !chosen->isEmpty()) {
        folder_ = *chosen;
        UpdateData(false);
        if (QLineEdit* e = edit(kFolder)) e->setText(folder_);
    }
    setFocus();
}

// Without a loaded background nothing is drawn, so the widget's own background shows.
void CProfilePage::paintEvent(QPaintEvent*) {
    if (background_.isNull()) return;
    QPainter p(this);
    p.drawPixmap(0, 0, background_.pixmap());
}

// The window system's own move is used when it can start one. Otherwise the offset from the
// window's frame is kept for mouseMoveEvent.
void CProfilePage::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        // Pressing the background moves the window the page sits in, as its caption would.
        QWidget* target = parentWidget() ? parentWidget()->window() : window();
        QWindow* handle = target->windowHandle();
        if (!handle || !handle->startSystemMove())
            dragOffset_ = e->globalPosition().toPoint() - target->frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(e);
}

// Moves only while a manual drag is active and the left button is still held.
void CProfilePage::mouseMoveEvent(QMouseEvent* e) {
    if (dragOffset_ && (e->buttons() & Qt::LeftButton)) {
        QWidget* target = parentWidget() ? parentWidget()->window() : window();
        target->move(e->globalPosition().toPoint() - *dragOffset_);
    }
    QWidget::mouseMoveEvent(e);
}

void CProfilePage::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) dragOffset_.reset();
    QWidget::mouseReleaseEvent(e);
}

// Enter and Return are accepted here and go to the empty OnOK, so they never reach a parent that
// would treat them as its default action.
void CProfilePage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        OnOK();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}
