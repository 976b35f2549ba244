/*
 * Implements the main scanner-button panel: a borderless, fixed-size skinned window with a close
 * button, a row of function tiles and hover strips that describe them. The command and hover
 * signals of every control meet in onCommand and onSkinHover. A command either closes the panel,
 * opens the settings hub through the panel factories, or runs a profile with the panel buttons
 * disabled until it returns. Scanner button presses arrive as queued ScannerButtonEvents that
 * event() hands to an installed handler, and the launch button is posted once after the first
 * show. Dragging the background moves the window.
 */
#include "panel/CJSmartPanel.h"

#include "panel/ScannerButtonEvent.h"
#include "platform/Prompt.h"
#include "profiles/PanelFactories.h"
#include "resources/Bitmaps.h"
#include "resources/PanelLayout.h"
#include "resources/ResourceIds.h"
#include "resources/Translations.h"
#include "widgets/CSkinButton.h"
#include "widgets/ScreenFit.h"
#include "widgets/SkinMessages.h"
#include "widgets/SkinStyle.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <array>

using namespace resources;

namespace {

using panel_layout::kCaptionBar;
using panel_layout::kFunctionTiles;

// Pairs a hover strip's control ID and picture with the function button that shows it.
struct Caption {
    int id;
    int bitmap;
    int shownFor;  // the function button whose hover shows it
};

constexpr std::array<Caption, 8> kCaptions{{
    {panel::CaptionFile, bmp::CaptionFile, panel::File},
    {panel::CaptionApplication1, bmp::CaptionApp1, panel::Application1},
    {panel::CaptionApplication2, bmp::CaptionApp2, panel::Application2},
    {panel::CaptionFax, bmp::CaptionFax, panel::Fax},
    {panel::CaptionEmail, bmp::CaptionEmail, panel::Email},
    {panel::CaptionOcr, bmp::CaptionOcr, panel::Ocr},
    {panel::CaptionCopy, bmp::CaptionCopy, panel::Copy},
    {panel::CaptionSettings, bmp::CaptionSettings, panel::Settings},
}};

// The buttons switched together while a function runs. Close is included, so the panel cannot be
// closed mid-run.
constexpr std::array kEnableOrder{panel::Application1, panel::Application2, panel::Copy,
                                  panel::Email,        panel::Fax,          panel::File,
                                  panel::Ocr,          panel::Settings,     panel::Close};

constexpr QSize kPanelSize(600, 114);

// A function tile's name under its picture, in the ink of each look.
SkinCaption tileCaption() {
    SkinCaption c;
    // The name sits in the lower part of the 64 x 64 tile, from y 39 down.
    c.box = QRectF(0, 39, 64, 18);
    c.font = skin::font(11);
    c.normal = skin::colour::onNavyMuted;
    c.hover = Qt::white;
    c.pressed = QColor(0xD6, 0xE4, 0xFF);
    return c;
}

// A hover strip: the function's name in bold, then what it does.
SkinCaption stripCaption(const QString& function) {
    SkinCaption c;
    c.box = QRectF(18, 0, 578, 19);
    c.flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    c.font = skin::font(12);
    c.normal = skin::colour::onNavy;
    c.pressedShift = {};
    c.lead = function;
    c.leadFont = skin::font(12, true);
    c.leadInk = Qt::white;
    return c;
}

// What the hover strip says about a function; also its button's description
// for screen readers.
QString hoverText(Function f) {
    switch (f) {
        case Function::File:
            return CJSmartPanel::tr("Save the scanned image");
        case Function::Application1:
            return CJSmartPanel::tr("Save the scanned image and open it in App 1");
        case Function::Application2:
            return CJSmartPanel::tr("Save the scanned image and open it in App 2");
        case Function::Fax:
            return CJSmartPanel::tr("Fax the scanned image");
        case Function::Email:
            return CJSmartPanel::tr("Attach the scanned image to a new email");
        case Function::Ocr:
            return CJSmartPanel::tr("Turn the scanned image into editable text");
        case Function::Copy:
            return CJSmartPanel::tr("Print the scanned image");
        case Function::Settings:
            return CJSmartPanel::tr("Set up the functions and the scanner buttons");
    }
    // Reached only for a value outside the listed functions, and gives an empty description.
    return {};
}

}  // namespace

CJSmartPanel::CJSmartPanel(const PanelFactories& factories, platform::PromptService& prompts,
                           int launchButton, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      factories_(factories),
      prompts_(prompts),
      launchButton_(launchButton) {
    // Centred on the screen at its final size.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + s.width() / 2 - kPanelSize.width() / 2,
             s.y() + s.height() / 2 - kPanelSize.height() / 2);
    }
    setFixedSize(kPanelSize);
    background_ = bitmap(bmp::PanelBackground);
    const QPixmap icon = bitmap(bmp::AppIcon);
    if (!icon.isNull()) setWindowIcon(QIcon(icon));
    // Must exist before createControls, which makes body_ the parent of every control; fitToScreen
    // then works on this body.
    body_ = new skin::WindowBody(
        kPanelSize, [this](QPainter& p) { paintSkin(p); }, this);
    createControls();
    setWindowTitle(QStringLiteral("HotKey_Q9X3"));
    skin::fitToScreen(this, body_);
}

CJSmartPanel::~CJSmartPanel() = default;

void CJSmartPanel::createControls() {
    // Created in tab order: the close button first, so it starts with the focus.
    auto* close = new CSkinButton(panel::Close, body_);
    close->SetSkin(bmp::CloseNormal, bmp::ClosePressed, bmp::CloseHover, bmp::CloseNormal, 0,
                   bmp::CloseMask, 0, 0, 0);
    close->setGeometry(576, 5, 20, 20);
    close->SetToolTipText(tr("Close"));
    close->setAccessibleName(tr("Close"));
    close->setFocusFrame({QRectF(0.5, 2, 15, 15), 4, {}, 1.5});
    controls_[panel::Close] = close;

    // Disabled shows the normal picture.
    for (const auto& tile : kFunctionTiles) {
        const int id = tile.button;
        auto* button = new CSkinButton(id, body_);
        button->SetSkin(tile.normal, tile.pressed, tile.hover, tile.normal, 0, bmp::FunctionMask, 0,
                        0, 0);
        button->setGeometry(QRect(tile.at, QSize(64, 64)));
        button->setCaption(tileCaption());
        button->setFocusFrame({QRectF(4.5, 4.5, 55, 55), 9.5, skin::colour::onNavy, 2});
        // A tile whose ID maps to no function gets no text, accessible name or description.
        if (const auto function = functionForPanelCommand(id)) {
            button->setText(functionName(*function));
            button->setAccessibleName(functionName(*function));
            button->setAccessibleDescription(hoverText(*function));
        }
        controls_[id] = button;
    }
    // Tab walks the buttons as they read: the close button at the top, then
    // the tiles from left to right.
    QWidget* previous = close;
    for (const auto& tile : kFunctionTiles) {
        // Sets the order explicitly, so focus follows kFunctionTiles from left to right.
        setTabOrder(previous, controls_[tile.button]);
        previous = controls_[tile.button];
    }
    for (const auto& c : kCaptions) {
        auto* caption = new CSkinButton(c.id, body_);
        caption->SetSkin(c.bitmap, c.bitmap, c.bitmap, c.bitmap, 0, 0, 0, 0, 0);
        // All strips share the caption bar's rectangle, stacked on each other and hidden;
        // onSkinHover shows at most one.
        caption->setGeometry(kCaptionBar.toRect());
        caption->setFocusPolicy(Qt::NoFocus);
        if (const auto function = functionForPanelCommand(c.shownFor)) {
            caption->setCaption(stripCaption(functionName(*function)));
            caption->setText(hoverText(*function));
            caption->setAccessibleName(hoverText(*function));
        }
        caption->hide();
        controls_[c.id] = caption;
    }
    // Captions are connected too. A caption's enter shows nothing, but its leave hides every
    // strip.
    for (auto [id, button] : controls_) {
        connect(button, &CSkinButton::command, this, &CJSmartPanel::onCommand);
        connect(button, &CSkinButton::skinHover, this, &CJSmartPanel::onSkinHover);
    }
}

CSkinButton* CJSmartPanel::control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// Replaces any earlier handler; with an empty one, scanner events are dropped.
void CJSmartPanel::setScannerButtonHandler(std::function<void(int)> handler) {
    scannerButtonHandler_ = std::move(handler);
}

void CJSmartPanel::postScannerButton(int button) {
    // Queued rather than called, so the handler runs later from the event loop, after the caller
    // returns.
    QCoreApplication::postEvent(this, new ScannerButtonEvent(button));
}

void CJSmartPanel::onCommand(int id) {
    if (id == panel::Close) {
        reject();
    } else if (id == panel::Settings) {
        OpenSettingsHub();
    } else if (const auto function = functionForPanelCommand(id)) {
        // An installed gate can veto a function; a vetoed press does nothing.
        if (functionGate_ && !functionGate_(*function)) return;
        RunFunction(*function);
    }
}

void CJSmartPanel::RunFunction(Function function) {
    // Settings never becomes a profile run; it opens the hub and leaves the buttons enabled.
    if (function == Function::Settings) {
        OpenSettingsHub();
        return;
    }
    const ProfileRunner runner = factories_.profileRunner(function);
    // Buttons come back whatever the scan's outcome, so a failure never locks the panel.
    struct Guard {
        CJSmartPanel* panel;
        ~Guard() {
            panel->EnablePanelButtons(true);
            panel->running_ = false;
        }
    };
    running_ = true;
    runningFunction_ = function;
    EnablePanelButtons(false);
    Guard guard{this};
    // With no runner, the buttons are disabled and at once re-enabled by the guard.
    if (runner) runner(this);
}

void CJSmartPanel::OpenSettingsHub() {
    const SettingsHubRunner hub = factories_.settingsHub();
    // With no hub registered, the Settings command does nothing.
    if (hub) hub(this);
}

void CJSmartPanel::EnablePanelButtons(bool enable) {
    // controls_.at throws for an ID that was never created.
    for (int id : kEnableOrder) controls_.at(id)->setEnabled(enable);
}

void CJSmartPanel::onSkinHover(int notice, int controlId) {
    if (notice == kSkinHoverEntered) {
        const Caption* shown = nullptr;
        // Keeps the last match when several entries name the same button.
        for (const auto& c : kCaptions)
            if (c.shownFor == controlId) shown = &c;
        if (!shown) return;  // the close button and the captions themselves show nothing
        // Shows the matching strip and hides the rest, so moving straight from one tile to another
        // never leaves two shown.
        for (const auto& c : kCaptions) controls_.at(c.id)->setVisible(&c == shown);
    } else if (notice == kSkinHoverLeft) {
        // Leaving any control hides all strips and uncovers the hint text painted under them.
        for (const auto& c : kCaptions) controls_.at(c.id)->hide();
    }
}

void CJSmartPanel::systemCommand(int command) {
    // The low four bits are cleared before comparing, so kScAbout plus any value from 0 to 15
    // still opens the box.
    if ((command & ~0xF) == kScAbout) {
        showAboutBox();
    } else if ((command & ~0xF) == kScRestore) {
        showNormal();
        raise();
        activateWindow();
    }
}

void CJSmartPanel::showAboutBox() {
    prompts_.message(
        this, tr("HotKey_Q9X3 version 1.0\nButton utility for the Pelorix Q9X3 scanner"),
        tr("About HotKey_Q9X3"), platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

bool CJSmartPanel::event(QEvent* e) {
    if (e->type() == ScannerButtonEvent::kType) {
        if (scannerButtonHandler_)
            scannerButtonHandler_(static_cast<ScannerButtonEvent*>(e)->button());
        // Consumed even with no handler installed, so the base dialog never sees it.
        return true;
    }
    return QDialog::event(e);
}

void CJSmartPanel::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The launch button is handled only once the panel is on the screen.
    if (!launchPosted_ && launchButton_ >= 1 && launchButton_ <= 5)
        postScannerButton(launchButton_);
    // Set after the first show whatever the button was. A value outside 1..5 is dropped, and later
    // shows never post again.
    launchPosted_ = true;
}

void CJSmartPanel::paintSkin(QPainter& p) {
    p.drawPixmap(0, 0, background_);

    // The maker's name is a name and stays as it is; the rest is translated.
    const QFont brand = skin::font(13, true);
    p.setFont(brand);
    p.setPen(skin::colour::onNavy);
    p.drawText(QRectF(32, 2, 200, 21), Qt::AlignLeft | Qt::AlignVCenter, skin::kBrandName);
    p.setFont(skin::font(12));
    p.setPen(skin::colour::onNavyMuted);
    p.drawText(
        QRectF(32 + QFontMetricsF(brand).horizontalAdvance(skin::kBrandName) + 8, 2, 360, 21),
        Qt::AlignLeft | Qt::AlignVCenter, tr("Scanner Buttons"));
    // Under the hover strips, which cover it while one is shown.
    p.setFont(skin::font(11));
    p.setPen(skin::colour::navy500);
    p.drawText(kCaptionBar, Qt::AlignCenter, tr("Point to a button to see what it does"));
}

void CJSmartPanel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        QWindow* window = windowHandle();
        // Uses the same scheme as BackgroundDrag: the window-system move when available, else an
        // offset that mouseMoveEvent follows.
        if (!window || !window->startSystemMove())
            dragOffset_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    // The base handler still runs for every press, left button or not.
    QDialog::mousePressEvent(e);
}

void CJSmartPanel::mouseMoveEvent(QMouseEvent* e) {
    if (dragOffset_ && (e->buttons() & Qt::LeftButton))
        move(e->globalPosition().toPoint() - *dragOffset_);
    QDialog::mouseMoveEvent(e);
}

void CJSmartPanel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) dragOffset_.reset();
    QDialog::mouseReleaseEvent(e);
}
