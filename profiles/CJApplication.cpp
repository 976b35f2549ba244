/*
 * Profile pages that save a scan and then hand the file to a program linked to the profile. The
 * link path lives in linkPath_. It is read from and written to the "Linkpath" setting, falls back
 * to the desktop opener found at construction, and is edited only through the Remove and Choose
 * App… buttons beside a read-only field. When the page delivers a file, it either just announces
 * it (no link) or builds a program, arguments and working directory and passes them to
 * platform::handOff. handOff reports later whether the file was opened. The two final pages differ
 * only in the ProfileInfo that applicationInfo builds for them.
 */
#include "profiles/CJApplication.h"

#include "platform/DesktopEntry.h"
#include "platform/HandOff.h"
#include "platform/ProgramLauncher.h"
#include "platform/Prompt.h"
#include "widgets/CSkinButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

namespace {

// Dialog ids of the page's own controls: the read-only link field and the two buttons beside it.
constexpr int kLinkPath = resources::profile::LinkPath,
              kDeleteLink = resources::profile::DeleteLink, kSetLink = resources::profile::SetLink;

QString kDeleteQuestion() {
    return QCoreApplication::translate("CJApplication", "Remove this program from \"Open with\"?");
}
QString kOpenFailed() {
    return QCoreApplication::translate("CJApplication", "The file could not be opened.");
}

// second picks the Application2 function, background, settings section and scan profile; otherwise
// the Application1 ones. Both lists of "Linkpath" in saveOrder reach saveOwnValue below.
ProfileInfo applicationInfo(bool second) {
    ProfileInfo info =
        second
            ? profileInfoFor(resources::Function::Application2, resources::bmp::App2Background,
                             QStringLiteral("Application2"), profiles::ScanProfile::Application2)
            : profileInfoFor(resources::Function::Application1, resources::bmp::App1Background,
                             QStringLiteral("Application1"), profiles::ScanProfile::Application1);
    info.saveOrder = {
        QStringLiteral("Scanmode"), QStringLiteral("Imagequality"), QStringLiteral("Papersize"),
        QStringLiteral("TwainUI"),  QStringLiteral("Filename"),     QStringLiteral("Filetype"),
        QStringLiteral("Filepath"), QStringLiteral("Linkpath"),     QStringLiteral("LevelNum")};
    using K = profiles::ControlKind;
    info.extraControls = {{kLinkPath, K::ReadOnlyEdit, QRect(12, 299, 246, 21), {}},
                          {kDeleteLink, K::SkinButton, QRect(278, 260, 110, 33), {}},
                          {kSetLink, K::SkinButton, QRect(278, 293, 110, 33), {}}};
    profiles::Caption link =
        profiles::headingAt(275, 258, QT_TRANSLATE_NOOP("PageCaptions", "Open with"));
    // Ties the "Open with" heading to the link field, which has no label of its own.
    link.buddy = kLinkPath;
    info.captions = {
        profiles::titleOf(
            second ? QT_TRANSLATE_NOOP(
                         "PageCaptions",
                         "App 2: save the scanned image and open it in an app you choose")
                   : QT_TRANSLATE_NOOP(
                         "PageCaptions",
                         "App 1: save the scanned image and open it in an app you choose")),
        link};
    return info;
}

// The desktop's own choice of application opens the picture by default.
QString desktopOpener() {
    // findExecutable gives an empty string when xdg-open is not on the search path; the bare name
    // is then kept so the launcher can still try it.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return found.isEmpty() ? QStringLiteral("xdg-open") : found;
}

}  // namespace

// defaultLink_ is computed once, before any settings are read, so loadOwnValues and
// defaultOwnValues can fall back to it. Every text change in the link field, including ones made
// by setText here, runs UpdateData(true) so linkPath_ follows the field.
CJApplicationPage::CJApplicationPage(ProfileInfo info, const profiles::PageServices& services,
                                     QWidget* parent)
    : CProfilePage(std::move(info), services, parent), defaultLink_(desktopOpener()) {
    if (auto* b = skinButton(kDeleteLink))
        connect(b, &CSkinButton::clicked, this, &CJApplicationPage::OnDeleteLink);
    if (auto* b = skinButton(kSetLink))
        connect(b, &CSkinButton::clicked, this, &CJApplicationPage::OnSetLink);
    if (QLineEdit* link = edit(kLinkPath))
        connect(link, &QLineEdit::textChanged, this, [this] { UpdateData(true); });
}

CJApplicationPage::~CJApplicationPage() = default;

// The geometries repeat the rectangles given in extraControls, so the controls keep their places
// after skinning.
void CJApplicationPage::initOwnControls() {
    if (auto* b = skinButton(kDeleteLink)) {
        b->SetSkin(210, 209, 211, 210, 211, 0, 0, 0, 0);
        b->setGeometry(278, 260, 110, 33);
        profiles::setPageButtonText(b, QCoreApplication::translate("CJApplication", "Remove"));
    }
    if (auto* b = skinButton(kSetLink)) {
        b->SetSkin(213, 212, 214, 213, 214, 0, 0, 0, 0);
        b->setGeometry(278, 293, 110, 33);
        profiles::setPageButtonText(b, QCoreApplication::translate("CJApplication", "Choose App…"));
    }
    if (QLineEdit* link = edit(kLinkPath)) link->setGeometry(12, 299, 246, 21);
}

// Shows the loaded link in its field; update() repaints the read-only edit at once.
void CJApplicationPage::initProfileSteps() {
    if (QLineEdit* link = edit(kLinkPath)) {
        link->setText(linkPath_);
        link->update();
    }
}

void CJApplicationPage::loadOwnValues() {
    // A missing "Linkpath" value gives the desktop opener, not an empty link.
    settings_.ReadString(QStringLiteral("Linkpath"), linkPath_, defaultLink_);
}

void CJApplicationPage::saveOwnValue(const QString& name) {
    // Only "Linkpath" is this page's own; every other saved name is ignored here.
    if (name == QLatin1String("Linkpath")) settings_.WriteString(name, linkPath_);
}

void CJApplicationPage::defaultOwnValues() {
    linkPath_ = defaultLink_;
}

// With no link field there is nothing to exchange, and the exchange still succeeds. Loading writes
// the field only when its text differs, so an unchanged link does not raise another textChanged.
bool CJApplicationPage::exchangeOwnData(bool save) {
    QLineEdit* link = edit(kLinkPath);
    if (!link) return true;
    if (save)
        linkPath_ = link->text();
    else if (link->text() != linkPath_)
        link->setText(linkPath_);
    return true;
}

// An empty link is not asked about; the page only takes focus back. After a Yes, both linkPath_
// and the field are emptied.
void CJApplicationPage::OnDeleteLink() {
    if (!linkPath_.isEmpty() &&
        prompts().showMessage(kDeleteQuestion(), platform::PromptIcon::Question,
                              platform::PromptButtons::YesNo,
                              this) == platform::PromptAnswer::Yes) {
        linkPath_.clear();
        UpdateData(false);
        if (QLineEdit* link = edit(kLinkPath)) link->setText(QString());
    }
    setFocus();
}

void CJApplicationPage::OnSetLink() {
    const auto chosen =
        prompts().openFile(this, QStringLiteral("Select Application"), QString(),
                           QStringLiteral("Executable File (*);;Desktop Entry (*.desktop)"));
    // Only an existing file; a chosen desktop entry stays the entry itself.
    if (chosen && QFileInfo(*chosen).isFile()) {
        linkPath_ = QFileInfo(*chosen).absoluteFilePath();
        UpdateData(false);
        if (QLineEdit* link = edit(kLinkPath)) link->setText(linkPath_);
    }
    setFocus();
}

// Example: a working directory "app" read while the current directory is /opt has the canonical
// path "/opt/app" (8 characters, more than 3), so the longer form replaces it. A directory that
// does not exist yields 0 and is kept as read.
CJApplicationPage::Shortcut CJApplicationPage::ResolveShortcut(const QString& path) {
    Shortcut shortcut;
    if (!platform::DesktopEntry::looksLikeEntry(path)) return shortcut;
    const auto entry = platform::DesktopEntry::load(path);
    if (!entry) return shortcut;
    shortcut.workingDirectory = entry->workingDirectory();
    shortcut.description = entry->description();
    QString longPath;
    if (ToLongPath(shortcut.workingDirectory, longPath) > shortcut.workingDirectory.size())
        shortcut.workingDirectory = longPath;
    return shortcut;
}

// Relative paths resolve against the current directory; canonicalFilePath is empty for a path that
// does not exist, so such a path returns 0 with longPath empty.
int CJApplicationPage::ToLongPath(const QString& path, QString& longPath) {
    longPath.clear();
    if (path.isEmpty()) return 0;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty()) return 0;
    longPath = canonical;
    return static_cast<int>(longPath.size());
}

void CJApplicationPage::LaunchLinkedApplication(const QString& outputName) {
    const Shortcut shortcut = ResolveShortcut(linkPath_);
    // Lowercased so the description matches whatever its case. The second match needs a space
    // before the word.
    const QString desc = shortcut.description.toLower();
    // Absolute, so a program started elsewhere finds it and never reads it as an option.
    const QString file = QFileInfo(outputName).absoluteFilePath();
    QString program;
    QStringList arguments{file};
    QString workingDirectory;
    // Two viewers are started from their own folder rather than through the shortcut.
    if (desc.contains(QLatin1String("acdsee"))) {
        program = QDir(shortcut.workingDirectory).filePath(QStringLiteral("acdsee.exe"));
    } else if (desc.contains(QLatin1String(" coreldraw"))) {
        program = QDir(shortcut.workingDirectory).filePath(QStringLiteral("coreldrw.exe"));
    } else if (platform::DesktopEntry::looksLikeEntry(linkPath_)) {
        const auto entry = platform::DesktopEntry::load(linkPath_);
        const QStringList command = entry ? entry->commandFor(file) : QStringList();
        if (!command.isEmpty()) {
            program = command.first();
            arguments = command.mid(1);
            workingDirectory = entry->workingDirectory();
        }
    } else {
        // Any other link is started directly, with the file as its only argument.
        program = linkPath_;
    }
    // A launcher such as xdg-open reports by its exit code that it found no
    // program for the file; a program that ends with an error at once did
    // not open it either.
    QPointer<QWidget> owner(this);
    auto outcome = [owner, file, &prompts = prompts()](const platform::HandOffOutcome& o) {
        if (o.accepted)
            announceFile(prompts, tr("Scan opened"), file);
        else
            tellLater(prompts, owner, kOpenFailed());
    };
    // handOff returning false means nothing was started, so the failure is shown at once.
    // Otherwise the outcome lambda tells the user later.
    if (!platform::handOff(program, arguments, outcome, workingDirectory))
        prompts().showMessage(kOpenFailed(), platform::PromptIcon::Exclamation,
                              platform::PromptButtons::Ok, this);
}

// With no linked program, the saved file is only announced.
void CJApplicationPage::deliver(const QString& outputName) {
    if (linkPath_.isEmpty())
        announceFile(prompts(), tr("Scan saved"), outputName);
    else
        LaunchLinkedApplication(outputName);
}

// CJApplication passes false and so gets the Application1 setup; CJApplication1 passes true for
// Application2. OnInitDialog runs in the final class's constructor, once the page is fully built.
CJApplication::CJApplication(const profiles::PageServices& services, QWidget* parent)
    : CJApplicationPage(applicationInfo(false), services, parent) {
    OnInitDialog();
}

CJApplication1::CJApplication1(const profiles::PageServices& services, QWidget* parent)
    : CJApplicationPage(applicationInfo(true), services, parent) {
    OnInitDialog();
}
