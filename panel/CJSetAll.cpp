/*
 * Builds the frameless settings hub dialog: a column of page buttons on the left, a page area, and
 * Apply, Reset and Close along the bottom. Pages are made only when first shown. The Settings page
 * is built here as a CJSetting, and the others come from the factories that registerSettingsHub
 * stores in HubPages. Each page is a widget plus load, apply and defaults callbacks. ShowPage
 * creates, loads and shows one page and disables its side button, while Apply and Reset call the
 * current page's callbacks. Closing the dialog destroys every page, and the mouse handlers pass
 * events to drag_ so the window can be dragged.
 */
#include "panel/CJSetAll.h"

#include "profiles/CJApplication.h"
#include "profiles/CJCopy.h"
#include "profiles/CJEmail.h"
#include "profiles/CJFax.h"
#include "profiles/CJFile.h"
#include "profiles/CJOcr.h"
#include "profiles/PanelFactories.h"
#include "resources/Bitmaps.h"
#include "resources/ResourceIds.h"
#include "widgets/CSkinButton.h"
#include "widgets/ScreenFit.h"
#include "widgets/SkinStyle.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

using namespace resources;
namespace ids = resources::hub;

namespace {

// One skinned button: its control id, three pictures, its place on the hub, and for page buttons
// the function whose page it opens.
struct ButtonSkin {
    int id;
    int normal, pressed, hover;  // the disabled picture is the pressed one
    QPoint at;
    Function function;  // page buttons only
};

// Page n is kSideButtons[n - 1].
constexpr std::array<ButtonSkin, CJSetAll::kPageCount> kSideButtons{{
    {ids::PageFile,
     bmp::SideFileNormal,
     bmp::SideFilePressed,
     bmp::SideFileHover,
     {12, 70},
     Function::File},
    {ids::PageApplication1,
     bmp::SideApp1Normal,
     bmp::SideApp1Pressed,
     bmp::SideApp1Hover,
     {12, 110},
     Function::Application1},
    {ids::PageApplication2,
     bmp::SideApp2Normal,
     bmp::SideApp2Pressed,
     bmp::SideApp2Hover,
     {12, 150},
     Function::Application2},
    {ids::PageFax,
     bmp::SideFaxNormal,
     bmp::SideFaxPressed,
     bmp::SideFaxHover,
     {12, 190},
     Function::Fax},
    {ids::PageOcr,
     bmp::SideOcrNormal,
     bmp::SideOcrPressed,
     bmp::SideOcrHover,
     {12, 230},
     Function::Ocr},
    {ids::PageCopy,
     bmp::SideCopyNormal,
     bmp::SideCopyPressed,
     bmp::SideCopyHover,
     {12, 270},
     Function::Copy},
    {ids::PageEmail,
     bmp::SideEmailNormal,
     bmp::SideEmailPressed,
     bmp::SideEmailHover,
     {12, 310},
     Function::Email},
    {ids::PageSettings,
     bmp::SideSettingsNormal,
     bmp::SideSettingsPressed,
     bmp::SideSettingsHover,
     {12, 350},
     Function::Settings},
}};
// Every page button has this size, 125 × 33.
constexpr QSize kSideButtonSize(125, 33);

// The bottom row opens no page, so function is left empty.
constexpr std::array<ButtonSkin, 3> kBottomButtons{{
    {ids::Apply, bmp::ApplyNormal, bmp::ApplyPressed, bmp::ApplyHover, {263, 415}, {}},
    {ids::Defaults, bmp::DefaultsNormal, bmp::DefaultsPressed, bmp::DefaultsHover, {393, 415}, {}},
    {ids::Close, bmp::HubCloseNormal, bmp::HubClosePressed, bmp::HubCloseHover, {523, 415}, {}},
}};
constexpr QSize kBottomButtonSize(110, 33);

// The hub's fixed size; also used to centre it.
constexpr QSize kHubSize(700, 460);

// What each page button and Apply, Defaults and Close say, for screen readers.
QString buttonName(int id) {
    // Any other id gets an empty name.
    switch (id) {
        case ids::PageFile:
            return CJSetAll::tr("Scan to file");
        case ids::PageApplication1:
            return CJSetAll::tr("Scan to app 1");
        case ids::PageApplication2:
            return CJSetAll::tr("Scan to app 2");
        case ids::PageFax:
            return CJSetAll::tr("Scan to fax");
        case ids::PageOcr:
            return CJSetAll::tr("OCR");
        case ids::PageCopy:
            return CJSetAll::tr("Copy");
        case ids::PageEmail:
            return CJSetAll::tr("Scan to email");
        case ids::PageSettings:
            // The second argument is the translators' disambiguation context.
            return CJSetAll::tr("Buttons",
                                "side button of the page that gives each scanner "
                                "button its function");
        case ids::Apply:
            return CJSetAll::tr("Apply");
        case ids::Defaults:
            return CJSetAll::tr("Reset");
        case ids::Close:
            return CJSetAll::tr("Close");
    }
    return {};
}

// A page button's name beside its picture: light on the dark column, white
// on the hovered and the current page's button.
SkinCaption sideCaption() {
    SkinCaption c;
    // The text box starts at x = 36, after the picture, and its width 89 ends at 125, the button's
    // right edge.
    c.box = QRectF(36, 0, 89, 33);
    c.flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    c.font = skin::font(13);
    c.normal = skin::colour::onNavy;
    c.hover = c.pressed = Qt::white;
    // Cleared for page buttons; bottomCaption keeps the default.
    c.pressedShift = {};
    return c;
}

// Apply is the filled button with white bold words; Defaults and Close are
// white buttons whose words take the accent under the mouse.
SkinCaption bottomCaption(bool primary) {
    SkinCaption c;
    // Inset by 1 px on each side of the 110 × 33 button.
    c.box = QRectF(1, 1, 108, 31);
    // Bold only for the primary button.
    c.font = skin::font(14, primary);
    c.normal = primary ? QColor(Qt::white) : skin::colour::ink;
    c.hover = c.pressed = primary ? QColor(Qt::white) : skin::colour::accentDark;
    return c;
}

}  // namespace

CJSetAll::CJSetAll(const HubPages& pages, platform::PromptService& prompts, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), factories_(pages), prompts_(prompts) {
    setFixedSize(kHubSize);
    QPoint centre;
    // Centred on the owner's frame, else on the primary screen. With neither, the centre stays at
    // (0, 0) until fitToScreen. Example: owner centre (800, 450) gives move(450, 220).
    if (owner)
        centre = owner->frameGeometry().center();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        centre = screen->geometry().center();
    move(centre.x() - kHubSize.width() / 2, centre.y() - kHubSize.height() / 2);

    background_ = bitmap(bmp::HubBackground);
    // The body paints the skin through paintSkin and is the parent of every button and page.
    body_ = new skin::WindowBody(
        kHubSize, [this](QPainter& p) { paintSkin(p); }, this);
    // The buttons must exist before ShowPage, which enables and disables them through controls_.
    createButtons();
    // The class word finds the window; people see a title they can read.
    setObjectName(QStringLiteral("CJSetAll"));
    setWindowTitle(tr("HotKey_Q9X3 Settings"));
    // Page 1 is the File page; showing it also sets current_, which onCommand relies on.
    ShowPage(1);
    // Run last, after size and position are set.
    skin::fitToScreen(this, body_);
}

CJSetAll::~CJSetAll() {
    // Pages are parented to body_ but are deleted here explicitly, together with their callbacks.
    destroyPages();
}

void CJSetAll::createButtons() {
    // Each button uses its pressed picture as its disabled picture too and is registered in
    // controls_ under its id.
    auto add = [this](const ButtonSkin& b, QSize size) {
        auto* button = new CSkinButton(b.id, body_);
        button->SetSkin(b.normal, b.pressed, b.hover, b.pressed, 0, 0, CSkinButton::Unscaled, 0, 0);
        button->setGeometry(QRect(b.at, size));
        button->setText(buttonName(b.id));
        button->setAccessibleName(buttonName(b.id));
        connect(button, &CSkinButton::command, this, &CJSetAll::onCommand);
        controls_[b.id] = button;
        return button;
    };
    for (const auto& b : kSideButtons) {
        CSkinButton* side = add(b, kSideButtonSize);
        side->setCaption(sideCaption());
        // The focus frame sits just inside the 125 × 33 button.
        side->setFocusFrame({QRectF(1.5, 1.5, 122, 30), 7, {}, 2});
    }
    for (const auto& b : kBottomButtons) {
        const bool primary = b.id == ids::Apply;
        CSkinButton* bottom = add(b, kBottomButtonSize);
        bottom->setCaption(bottomCaption(primary));
        // Apply's frame is white on the filled button; the others use the accent colour.
        bottom->setFocusFrame({QRectF(3.5, 3.5, 103, 26), 6,
                               primary ? QColor(Qt::white) : skin::colour::accent, 1.5});
    }
    // Tab reads down the page column, then the page (see chainPage), then
    // along the bottom row.
    for (std::size_t i = 1; i < kSideButtons.size(); ++i)
        setTabOrder(controls_[kSideButtons[i - 1].id], controls_[kSideButtons[i].id]);
    // Until a page is chained, Tab goes from the last page button straight to Apply.
    chainBottomRow(controls_[kSideButtons.back().id]);
}

void CJSetAll::chainPage(QWidget* page) {
    // A page made later joins the end of the focus chain; the bottom row
    // moves behind its last control, so Tab goes column, page, bottom row.
    QWidget* last = page->focusPolicy() != Qt::NoFocus ? page : nullptr;
    // Follows the focus chain from the page while it stays inside the page's subtree, stopping at
    // the first widget outside it or on wrapping back to the page.
    for (QWidget* w = page->nextInFocusChain(); w != page && page->isAncestorOf(w);
         w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus) last = w;
    // A page with no focusable control leaves the chain as it is.
    if (!last) return;
    chainBottomRow(last);
}

void CJSetAll::chainBottomRow(QWidget* after) {
    // Moving Apply behind after moves Defaults and Close along with it.
    setTabOrder(after, controls_[ids::Apply]);
    setTabOrder(controls_[ids::Apply], controls_[ids::Defaults]);
    setTabOrder(controls_[ids::Defaults], controls_[ids::Close]);
}

int CJSetAll::sideButtonId(int page) {
    // Out of range gives 0, which is no button id.
    return page >= 1 && page <= kPageCount ? kSideButtons[page - 1].id : 0;
}

CSkinButton* CJSetAll::control(int id) const {
    const auto it = controls_.find(id);
    // Null for an id that has no button.
    return it == controls_.end() ? nullptr : it->second;
}

QWidget* CJSetAll::page(int page) const {
    // Null when out of range or when the page has not been made yet.
    return page >= 1 && page <= kPageCount ? pages_[page - 1].widget : nullptr;
}

CJSetting* CJSetAll::settingPage() const {
    // The last page is always the Settings page, built as a CJSetting in createPage; null until
    // first shown.
    return static_cast<CJSetting*>(page(kPageCount));
}

// Expects page in 1..kPageCount, which ShowPage checks.
HubPage CJSetAll::createPage(int page) {
    const Function function = kSideButtons[page - 1].function;
    if (function == Function::Settings) {
        auto* setting = new CJSetting(prompts_, body_);
        return {setting, [setting] { setting->LoadAssignment(); },
                [setting] { setting->SaveAssignment(); }, [setting] { setting->OnDefaults(); }};
    }
    const HubPageFactory& factory = factories_[function];
    // Without a factory for the function, the slot stays empty: no widget is shown, and the next
    // ShowPage tries again.
    return factory ? factory(body_) : HubPage{};
}

void CJSetAll::ShowPage(int page) {
    if (page < 1 || page > kPageCount) return;
    HubPage& slot = pages_[page - 1];
    // Each page is made once, on first show, and placed and chained then.
    if (!slot.widget) {
        slot = createPage(page);
        if (slot.widget) {
            slot.widget->setGeometry(kPageRect);
            chainPage(slot.widget);
        }
    }
    // Runs on every show, not just the first, so the page reloads its settings each time it is
    // opened.
    if (slot.load) slot.load();
    current_ = page;
    for (int n = 1; n <= kPageCount; ++n) {
        if (QWidget* w = pages_[n - 1].widget) {
            // Only the current page is visible and enabled; the others keep their state hidden.
            w->setEnabled(n == current_);
            w->setVisible(n == current_);
        }
    }
    UpdateSideButtons();
}

void CJSetAll::UpdateSideButtons() {
    // at() expects every page button to exist, as createButtons makes all of them.
    for (int n = 1; n <= kPageCount; ++n) controls_.at(sideButtonId(n))->setEnabled(n != current_);
    // The current page's button has just been disabled, so focus moves to the dialog.
    setFocus();
}

void CJSetAll::onCommand(int id) {
    // current_ is valid from the constructor's ShowPage(1) onward.
    const HubPage& current = pages_[current_ - 1];
    switch (id) {
        case ids::Apply:
            // A page without an apply or defaults callback ignores Apply or Reset.
            if (current.apply) current.apply();
            return;
        case ids::Defaults:
            if (current.defaults) current.defaults();
            return;
        case ids::Close:
            reject();
            return;
    }
    // Any other id is a page button; the current page's button is disabled, so it sends nothing.
    for (int n = 1; n <= kPageCount; ++n)
        if (sideButtonId(n) == id) ShowPage(n);
}

void CJSetAll::done(int result) {
    QDialog::done(result);
    // The pages go with the hub's window, as they would with a destroyed dialog.
    destroyPages();
}

void CJSetAll::destroyPages() {
    for (HubPage& slot : pages_) {
        delete slot.widget;
        // The slot is reset too, so the callbacks that captured the deleted widget are never
        // called again.
        slot = HubPage{};
    }
}

void CJSetAll::paintSkin(QPainter& p) {
    p.drawPixmap(0, 0, background_);

    const auto text = [&p](const QRectF& box, const QFont& font, const QColor& ink,
                           const QString& words) {
        p.setFont(font);
        p.setPen(ink);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, words);
    };
    // The maker's name is a name and stays as it is.
    text(QRectF(40, 13, 100, 24), skin::font(12, true), skin::colour::onNavy, skin::kBrandName);
    text(QRectF(16, 38, 124, 20), skin::font(12), skin::colour::onNavyMuted,
         tr("Button functions"));
    // The title over the page, and a line on how to use the window after it.
    const QFont title = skin::font(15, true);
    const QString heading = tr("Settings", "heading of the settings window");
    text(QRectF(158, 0, 300, 36), title, skin::colour::ink, heading);
    // The hint starts 14 px after the heading but never before x = 202. For a heading 60 px wide,
    // 158 + 60 + 14 = 232; for one 20 px wide the result, 192, is raised to 202.
    const qreal after = std::max(202.0, 158 + QFontMetricsF(title).horizontalAdvance(heading) + 14);
    // The hint fills the space up to x = 690, 10 px short of the right edge.
    text(QRectF(after, 0, 690 - after, 36), skin::font(12), skin::colour::inkMuted,
         tr("Choose a function on the left to change how it scans and saves"));
}

void CJSetAll::mousePressEvent(QMouseEvent* e) {
    // drag_ moves the frameless window; the base handler still runs afterwards.
    drag_.press(*this, e);
    QDialog::mousePressEvent(e);
}

void CJSetAll::mouseMoveEvent(QMouseEvent* e) {
    drag_.move(*this, e);
    QDialog::mouseMoveEvent(e);
}

void CJSetAll::mouseReleaseEvent(QMouseEvent* e) {
    drag_.release(e);
    QDialog::mouseReleaseEvent(e);
}

// Stores a factory for each function's page; the Settings page is not among them because CJSetAll
// builds it itself.
void registerSettingsHub(PanelFactories& factories, HubPages& pages,
                         const profiles::PageServices& services) {
    pages[Function::File] = hubPage<CJFile>(services);
    pages[Function::Copy] = hubPage<CJCopy>(services);
    pages[Function::Application1] = hubPage<CJApplication>(services);
    // The second application page uses CJApplication1.
    pages[Function::Application2] = hubPage<CJApplication1>(services);
    pages[Function::Fax] = hubPage<CJFax>(services);
    pages[Function::Ocr] = hubPage<CJOcr>(services);
    pages[Function::Email] = hubPage<CJEmail>(services);
    // pages and services are captured by reference and must outlive the registered factory.
    factories.setSettingsHub([&pages, &services](QWidget* owner) {
        CJSetAll hub(pages, services.prompts, owner);
        // The hub runs modally and is destroyed when the factory returns.
        hub.exec();
    });
}
