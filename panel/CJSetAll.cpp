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

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

using namespace resources;
namespace ids = resources::hub;

namespace {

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
constexpr QSize kSideButtonSize(125, 33);

constexpr std::array<ButtonSkin, 3> kBottomButtons{{
    {ids::Apply, bmp::ApplyNormal, bmp::ApplyPressed, bmp::ApplyHover, {263, 415}, {}},
    {ids::Defaults, bmp::DefaultsNormal, bmp::DefaultsPressed, bmp::DefaultsHover, {393, 415}, {}},
    {ids::Close, bmp::HubCloseNormal, bmp::HubClosePressed, bmp::HubCloseHover, {523, 415}, {}},
}};
constexpr QSize kBottomButtonSize(110, 33);

constexpr QSize kHubSize(700, 460);

// What each page button and Apply, Defaults and Close say, for screen readers.
QString buttonName(int id) {
    switch (id) {
        case ids::PageFile:
            return CJSetAll::tr("Scan to file");
        case ids::PageApplication1:
            return CJSetAll::tr("Scan to program 1");
        case ids::PageApplication2:
            return CJSetAll::tr("Scan to program 2");
        case ids::PageFax:
            return CJSetAll::tr("Scan to fax");
        case ids::PageOcr:
            return CJSetAll::tr("OCR");
        case ids::PageCopy:
            return CJSetAll::tr("Copy");
        case ids::PageEmail:
            return CJSetAll::tr("Scan to e-mail");
        case ids::PageSettings:
            return CJSetAll::tr("Settings");
        case ids::Apply:
            return CJSetAll::tr("Apply");
        case ids::Defaults:
            return CJSetAll::tr("Defaults");
        case ids::Close:
            return CJSetAll::tr("Close");
    }
    return {};
}

}  // namespace

CJSetAll::CJSetAll(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setFixedSize(kHubSize);
    QPoint centre;
    if (owner)
        centre = owner->frameGeometry().center();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        centre = screen->geometry().center();
    move(centre.x() - kHubSize.width() / 2, centre.y() - kHubSize.height() / 2);

    background_ = bitmap(bmp::HubBackground);
    createButtons();
    // The class word finds the window; people see a title they can read.
    setObjectName(QStringLiteral("CJSetAll"));
    setWindowTitle(tr("HotKey_Q9X3 Settings"));
    ShowPage(1);
}

CJSetAll::~CJSetAll() {
    destroyPages();
}

void CJSetAll::createButtons() {
    auto add = [this](const ButtonSkin& b, QSize size) {
        auto* button = new CSkinButton(b.id, this);
        button->SetSkin(b.normal, b.pressed, b.hover, b.pressed, 0, 0, CSkinButton::Unscaled, 0, 0);
        button->setGeometry(QRect(b.at, size));
        button->setAccessibleName(buttonName(b.id));
        connect(button, &CSkinButton::command, this, &CJSetAll::onCommand);
        controls_[b.id] = button;
        return button;
    };
    for (const auto& b : kSideButtons) add(b, kSideButtonSize)->setFocusPolicy(Qt::ClickFocus);
    for (const auto& b : kBottomButtons) add(b, kBottomButtonSize);
}

int CJSetAll::sideButtonId(int page) {
    return page >= 1 && page <= kPageCount ? kSideButtons[page - 1].id : 0;
}

CSkinButton* CJSetAll::control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QWidget* CJSetAll::page(int page) const {
    return page >= 1 && page <= kPageCount ? pages_[page - 1].widget : nullptr;
}

CJSetting* CJSetAll::settingPage() const {
    return static_cast<CJSetting*>(page(kPageCount));
}

HubPage CJSetAll::createPage(int page) {
    const Function function = kSideButtons[page - 1].function;
    if (function == Function::Settings) {
        auto* setting = new CJSetting(this);
        return {setting, [setting] { setting->LoadAssignment(); },
                [setting] { setting->SaveAssignment(); }, [setting] { setting->OnDefaults(); }};
    }
    const HubPageFactory& factory = HubPages::instance().factory(function);
    return factory ? factory(this) : HubPage{};
}

void CJSetAll::ShowPage(int page) {
    if (page < 1 || page > kPageCount) return;
    HubPage& slot = pages_[page - 1];
    if (!slot.widget) {
        slot = createPage(page);
        if (slot.widget) slot.widget->setGeometry(kPageRect);
    }
    if (slot.load) slot.load();
    current_ = page;
    for (int n = 1; n <= kPageCount; ++n) {
        if (QWidget* w = pages_[n - 1].widget) {
            w->setEnabled(n == current_);
            w->setVisible(n == current_);
        }
    }
    UpdateSideButtons();
}

void CJSetAll::UpdateSideButtons() {
    for (int n = 1; n <= kPageCount; ++n) controls_.at(sideButtonId(n))->setEnabled(n != current_);
    setFocus();
}

void CJSetAll::onCommand(int id) {
    const HubPage& current = pages_[current_ - 1];
    switch (id) {
        case ids::Apply:
            if (current.apply) current.apply();
            return;
        case ids::Defaults:
            if (current.defaults) current.defaults();
            return;
        case ids::Close:
            reject();
            return;
    }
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
        slot = HubPage{};
    }
}

void CJSetAll::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, background_);
}

void CJSetAll::mousePressEvent(QMouseEvent* e) {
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

void registerSettingsHub() {
    auto& pages = HubPages::instance();
    pages.set(Function::File, hubPage<CJFile>());
    pages.set(Function::Copy, hubPage<CJCopy>());
    pages.set(Function::Application1, hubPage<CJApplication>());
    pages.set(Function::Application2, hubPage<CJApplication1>());
    pages.set(Function::Fax, hubPage<CJFax>());
    pages.set(Function::Ocr, hubPage<CJOcr>());
    pages.set(Function::Email, hubPage<CJEmail>());
    PanelFactories::instance().setSettingsHub([](QWidget* owner) {
        CJSetAll hub(owner);
        hub.exec();
    });
}
