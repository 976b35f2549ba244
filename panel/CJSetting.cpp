/*
 * Implements the button-assignment page and the background drag that the hub also uses. The
 * constructor opens the settings section, builds five lists from the button table, adds captions
 * and tab order, then loads the stored positions. Only four lists are placed and watched for
 * picks. Picking an entry checks those four for a repeated function and, on a clash, puts the
 * picked list back to its stored position. Apply writes every list's position, the hidden one
 * included, and Defaults resets all to position 0 and writes at once. A press on the background
 * moves the top-level window.
 */
#include "panel/CJSetting.h"

#include "platform/Prompt.h"
#include "profiles/PageCaptions.h"
#include "resources/Bitmaps.h"
#include "resources/FunctionTable.h"
#include "resources/ResourceIds.h"
#include "resources/Translations.h"
#include "widgets/CSkinButton.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace ids = resources::setting;

namespace {

// Copies by explicit length, so the view needs no terminating null.
QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Finds the table entry whose combo ID matches. An unknown ID falls back to the table's last entry
// instead of failing, so callers always get a reference.
const resources::ButtonAssignment& assignmentOf(int listId) {
    for (const auto& b : resources::kButtons)
        if (b.comboId == listId) return b;
    return resources::kButtons.back();
}

// Edits, lists and static parts are drawn on this colour.
const QColor kControlColour(212, 208, 199);

struct ListPlace {
    int id;
    QPoint at;
};
constexpr std::array<ListPlace, 4> kVisibleLists{{
    {ids::ListOcr, {44, 129}},
    {ids::ListCopy, {350, 129}},
    {ids::ListEmail, {44, 268}},
    {ids::ListScan, {350, 268}},
}};
constexpr QSize kListSize(146, 17);

}  // namespace

void BackgroundDrag::press(QWidget& w, QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    QWidget* top = w.window();
    QWindow* handle = top->windowHandle();
    // When the window system takes over the move, no offset is kept and move() does nothing.
    // Otherwise the offset from the frame's corner to the cursor is remembered, and move() follows
    // it.
    if (!handle || !handle->startSystemMove())
        offset_ = e->globalPosition().toPoint() - top->frameGeometry().topLeft();
}

void BackgroundDrag::move(QWidget& w, QMouseEvent* e) {
    // Acts only while a fallback drag is active and the left button is still held.
    if (offset_ && (e->buttons() & Qt::LeftButton))
        w.window()->move(e->globalPosition().toPoint() - *offset_);
}

void BackgroundDrag::release(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) offset_.reset();
}

CJSetting::CJSetting(platform::PromptService& prompts, QWidget* parent)
    : QWidget(parent),
      prompts_(prompts),
      reg_(prompts),
      slots_{{{ids::ListOcr},
              {ids::ListCopy},
              {ids::ListEmail},
              {ids::ListScan},
              {ids::ListSetting}}} {
    // Must come before LoadAssignment below, which reads through reg_.
    reg_.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3",
              fromView(resources::kSettingSection));
    createControls();
    profiles::addCaptions(this, profiles::assignmentCaptions(),
                          [this](int id) { return list(id); });
    profiles::orderTabsByReading(this);
    resize(kPageSize);
    // Without a hub around it, the page stands centred on the screen.
    if (!parent) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect s = screen->geometry();
            move(s.x() + s.width() / 2 - kPageSize.width() / 2,
                 s.y() + s.height() / 2 - kPageSize.height() / 2);
        }
    }
    background_ = resources::bitmap(resources::bmp::AssignmentBackground);
    LoadAssignment();
    setObjectName(QStringLiteral("CJSetting"));
    setWindowTitle(QStringLiteral("CJSetting"));
}

CJSetting::~CJSetting() = default;

void CJSetting::createControls() {
    QPalette colours = palette();
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
        colours.setColor(role, kControlColour);

    for (Slot& s : slots_) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QString::number(s.listId));
        for (resources::Function f : assignmentOf(s.listId).list)
            combo->addItem(resources::functionName(f));
        // stored is still 0 here, so each list starts on its first function until LoadAssignment
        // runs.
        combo->setCurrentIndex(s.stored);
        combo->setPalette(colours);
        combo->view()->setPalette(colours);
        combo->resize(kListSize);
        s.combo = combo;
    }
    // Only these four lists are placed and report picks; the Setting slot keeps its default
    // position.
    for (const auto& place : kVisibleLists) {
        Slot* s = slot(place.id);
        s->combo->move(place.at);
        connect(s->combo, &QComboBox::activated, this, [this, id = place.id] { onPicked(id); });
    }
    // The button of no hardware key: kept, but never shown or used.
    QComboBox* hidden = slot(ids::ListSetting)->combo;
    hidden->setEnabled(false);
    hidden->hide();

    // The template's push buttons exist without a skin, disabled and hidden.
    for (int id : {ids::Close, ids::Ok, ids::Cancel, ids::Defaults}) {
        auto* button = new CSkinButton(id, this);
        button->setEnabled(false);
        button->hide();
    }
}

CJSetting::Slot* CJSetting::slot(int listId) {
    for (Slot& s : slots_)
        if (s.listId == listId) return &s;
    return nullptr;
}

const CJSetting::Slot* CJSetting::slot(int listId) const {
    // Shares the lookup with the non-const overload; no member is changed.
    return const_cast<CJSetting*>(this)->slot(listId);
}

QComboBox* CJSetting::list(int id) const {
    const Slot* s = slot(id);
    return s ? s->combo : nullptr;
}

int CJSetting::storedIndex(int listId) const {
    const Slot* s = slot(listId);
    return s ? s->stored : -1;
}

void CJSetting::LoadAssignment() {
    for (Slot& s : slots_) {
        reg_.ReadDword(fromView(assignmentOf(s.listId).valueName), s.stored, 0);
        // A value outside the list, such as 9 with eight entries or a negative one, clears the
        // selection instead of pointing past the end.
        const bool inRange = s.stored >= 0 && s.stored < s.combo->count();
        s.combo->setCurrentIndex(inRange ? s.stored : -1);
    }
    // A list left without selection makes its stored index -1.
    for (Slot& s : slots_) s.stored = s.combo->currentIndex();
}

void CJSetting::SaveAssignment() {
    // Positions are refreshed from the lists first, so storedIndex and later reverts in onPicked
    // match what was written. A -1 is written as its unsigned bit pattern.
    for (Slot& s : slots_) s.stored = s.combo->currentIndex();
    for (const Slot& s : slots_)
        reg_.WriteDword(fromView(assignmentOf(s.listId).valueName),
                        static_cast<std::uint32_t>(s.stored));
}

void CJSetting::OnDefaults() {
    // Includes the hidden list, so button 5 is reset too.
    for (Slot& s : slots_) s.combo->setCurrentIndex(0);
    SaveAssignment();
}

void CJSetting::onPicked(int listId) {
    std::vector<QString> chosen;
    for (const auto& place : kVisibleLists) {
        // A list without selection assigns nothing, so it cannot clash.
        const QString text = slot(place.id)->combo->currentText();
        if (!text.isEmpty()) chosen.push_back(text);
    }
    bool repeated = false;
    // Compares each pair of at most four texts. For example, OCR and Copy both showing Fax sets
    // repeated.
    for (std::size_t i = 0; i < chosen.size(); ++i)
        for (std::size_t j = i + 1; j < chosen.size(); ++j) repeated |= chosen[i] == chosen[j];
    if (!repeated) return;

    // The Email list's message uses a different caption from the other lists.
    const QString caption =
        listId == ids::ListEmail ? QStringLiteral("HotKey") : platform::kAppName;
    prompts_.message(
        this, tr("Two buttons have the same function. Choose another function for one of them."),
        caption, platform::PromptIcon::Exclamation, platform::PromptButtons::Ok);
    Slot* s = slot(listId);
    // Reverts only the list just picked, back to its last loaded or saved position, which may be
    // -1 (no selection).
    s->combo->setCurrentIndex(s->stored);
}

void CJSetting::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, background_);
}

void CJSetting::mousePressEvent(QMouseEvent* e) {
    // Other buttons keep the default handling.
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // Taken here, so the hub does not start a second move of its own.
    drag_.press(*this, e);
    e->accept();
}

void CJSetting::mouseMoveEvent(QMouseEvent* e) {
    drag_.move(*this, e);
    QWidget::mouseMoveEvent(e);
}

void CJSetting::mouseReleaseEvent(QMouseEvent* e) {
    drag_.release(e);
    QWidget::mouseReleaseEvent(e);
}

void CJSetting::keyPressEvent(QKeyEvent* e) {
    // Enter never reaches the hub: the page has no OK.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}
