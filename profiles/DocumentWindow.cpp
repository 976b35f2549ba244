/*
 * Shows the pages of a document being scanned as a wrapping strip of thumbnails in a stay-on-top
 * window, with buttons to turn, move and delete the selected page and to scan the next page,
 * finish or discard. Every edit reloads the DocumentStage, changes it and reports any failure.
 * showPages then rebuilds the whole list from the stage, so page numbers always follow the stage's
 * order. Reordering by drag is read from the list model's row signals and replayed into the stage
 * as moves. DocumentWindows keeps one window per stage folder and forwards the window's requests
 * to the caller's actions through the event loop.
 */
#include "profiles/DocumentWindow.h"

#include "imaging/PagePreview.h"
#include "platform/Prompt.h"
#include "widgets/SkinStyle.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace profiles {
namespace {

// With the extra 28, each cell is 140 wide; sizeHint makes it 112 + 44 = 156 tall, leaving room
// for the number.
constexpr int kThumbnail = 112;  // the longer edge of a page's picture
constexpr int kCell = kThumbnail + 28;

// The page's small picture, turned as it will be in the document. JPEG pages
// are decoded at a reduced size, the others sampled a row at a time.
QPixmap thumbnail(const imaging::EncodedPage& page, imaging::DocumentType type, qreal ratio) {
    // The edge is in device pixels: at ratio 2 it is 224, and setDevicePixelRatio below brings the
    // pixmap back to 112 logical pixels.
    const int edge = static_cast<int>(kThumbnail * ratio);
    QImage image;
    if (type == imaging::DocumentType::Tiff || page.encoding == imaging::PageEncoding::Bilevel) {
        imaging::PagePreview preview;
        const bool read = type == imaging::DocumentType::Tiff
                              ? imaging::ReadTiffPreview(page.path, edge, preview)
                              : imaging::ReadBilevelPreview(page, edge, preview);
        // QImage built over preview.rgb does not own that buffer, and preview ends with this
        // block, so copy() keeps the pixels.
        if (read)
            image = QImage(preview.rgb.data(), preview.width, preview.height, preview.width * 3,
                           QImage::Format_RGB888)
                        .copy();
    } else {
        QImageReader reader(QFile::decodeName(page.path.c_str()));
        const QSize size = reader.size();
        // Only shrinks, keeping the aspect ratio: 2480×3508 read with edge 112 becomes 79×112,
        // while an image already within the edge is read as it is.
        if (size.isValid() && (size.width() > edge || size.height() > edge))
            reader.setScaledSize(size.scaled(edge, edge, Qt::KeepAspectRatio));
        image = reader.read();
    }
    if (image.isNull()) {
        // An unreadable page still has its place, as a blank sheet.
        image = QImage(edge * 3 / 4, edge, QImage::Format_RGB888);
        image.fill(Qt::white);
    }
    // Rotation is applied in degrees; 0, 360 or -360 skip the transform.
    if (page.rotation % 360 != 0) image = image.transformed(QTransform().rotate(page.rotation));
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// A button's words without their keyboard mark, whether it is in the words
// ("&Finish") or after them, as Chinese sets it ("... (&F)").
QString spoken(QString text) {
    // Drops a one-character "(&X)" group first, then any remaining '&': "Move la&ter" becomes
    // "Move later" and "Finish (&F)" becomes "Finish".
    static const QRegularExpression mark(QStringLiteral("\\(&[^)]\\)"));
    return text.remove(mark).remove(QLatin1Char('&')).trimmed();
}

// A page in the list: its picture above its number, on a tinted, outlined
// card while selected (the skin's look, in every style).
class PageDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The card is inset 3 pixels inside the cell so neighbouring selection outlines do not
        // touch.
        const QRectF card = QRectF(option.rect).adjusted(3, 3, -3, -3);
        if (option.state & QStyle::State_Selected) {
            p->setPen(QPen(skin::colour::accent, 2));
            p->setBrush(skin::colour::accentTint);
            p->drawRoundedRect(card, 6, 6);
        }
        // The page at its own size: a thumbnail is never stretched.
        const QPixmap page = index.data(Qt::DecorationRole).value<QPixmap>();
        const QRect picture(option.rect.left(), option.rect.top() + 8, option.rect.width(),
                            kThumbnail);
        const QSizeF size = page.deviceIndependentSize();
        // The picture is centred in a 112-high box by its logical size, so a high-DPI pixmap is
        // placed like a 1× one.
        p->drawPixmap(QPointF(picture.center().x() + 1 - size.width() / 2,
                              picture.center().y() + 1 - size.height() / 2),
                      page);
        p->setPen(skin::colour::ink);
        p->setFont(option.font);
        // The number fills the rest of the cell from 4 pixels below the picture box.
        p->drawText(QRect(option.rect.left(), picture.bottom() + 4, option.rect.width(),
                          option.rect.bottom() - picture.bottom() - 4),
                    Qt::AlignHCenter | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {kCell, kThumbnail + 44};
    }
};

QString windowStyle() {
    using namespace skin::colour;
    // Qt style sheets write the namespace separator as "--". The first arg call fills %1–%9 with
    // nine colours, leaving %10–%13 as the lowest placeholders for the second call.
    return QStringLiteral(
               "profiles--DocumentWindow { background: %1; }"
               "QWidget#header { background: %2; }"
               "QLabel#title { color: %3; }"
               "QLabel#count { color: %4; }"
               "QListWidget { background: %1; border: 1px solid %5; border-radius: 6px;"
               " selection-background-color: %7; selection-color: %6; show-decoration-selected: 1; "
               "}"
               "QListWidget:focus { border: 2px solid %9; }"
               "QPushButton { background: %10; color: %6; border: 1px solid %5;"
               " border-radius: 6px; padding: 5px 14px; }"
               "QPushButton:hover { color: %11; border-color: %8; }"
               "QPushButton:focus { border: 2px solid %8; }"
               "QPushButton:disabled { color: %12; background: %1; }"
               "QPushButton#scanNext { background: %8; color: white; border-color: %11; }"
               "QPushButton#scanNext:hover { background: %9; color: white; }"
               "QPushButton#scanNext:focus { border: 2px solid %2; }"
               "QPushButton#discard:hover { color: %13; border-color: %13; }")
        .arg(canvas.name(), navy800.name(), onNavy.name(), onNavyMuted.name(), border.name(),
             ink.name(), accentTint.name(), accent.name(), accentLight.name())
        .arg(page.name(), accentDark.name(), inkMuted.name(), dangerDark.name());
}

}  // namespace

DocumentWindow::DocumentWindow(const imaging::DocumentStage& stage,
                               platform::PromptService& prompts, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), stage_(stage), prompts_(prompts) {
    setObjectName(QStringLiteral("DocumentWindow"));
    // close() also deletes the window, so nothing may keep a raw pointer to it after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    styleWindow();
    resize(600, 430);
    if (owner) {
        // Under the panel, where the person looks after a press.
        const QRect panel = owner->frameGeometry();
        // The window starts centred under the owner, 12 pixels below its frame.
        QPoint at(panel.center().x() - width() / 2, panel.bottom() + 12);
        if (const QScreen* screen = owner->screen()) {
            const QRect free = screen->availableGeometry();
            // std::max keeps the clamp's bounds ordered when the window is wider than the screen;
            // it then sits at the screen's left edge.
            at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() - width())));
            // If it would run off the bottom, it goes 12 pixels above the owner instead, but never
            // above the screen's top.
            if (at.y() + height() > free.bottom())
                at.setY(std::max(free.top(), panel.top() - height() - 12));
        }
        move(at);
    }
    // If the stage is already gone, this closes the new window at once.
    refresh();
}

DocumentWindow::~DocumentWindow() = default;

void DocumentWindow::build() {
    setWindowTitle(tr("Document being scanned"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("header"));
    // A plain QWidget paints its style sheet background only with this attribute.
    header->setAttribute(Qt::WA_StyledBackground);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 16, 8);
    auto* title = new QLabel(tr("Document being scanned"), header);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(skin::font(15, true));
    count_ = new QLabel(header);
    count_->setObjectName(QStringLiteral("count"));
    count_->setFont(skin::font(13));
    headerRow->addWidget(title);
    headerRow->addStretch();
    headerRow->addWidget(count_);
    outer->addWidget(header);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 12, 14, 14);
    body->setSpacing(10);
    outer->addLayout(body);

    pages_ = new QListWidget(this);
    pages_->setItemDelegate(new PageDelegate(pages_));
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->setAccessibleName(tr("Pages"));
    pages_->setAccessibleDescription(
        tr("Drag a page to move it; the buttons below turn, move or delete the selected page."));
    // A list that flows left to right and wraps: a drop reorders its rows
    // (an icon view's drops only place icons).
    pages_->setViewMode(QListView::ListMode);
    pages_->setFlow(QListView::LeftToRight);
    pages_->setWrapping(true);
    pages_->setResizeMode(QListView::Adjust);
    // Items are not placed freely; the model's row order decides where each page appears.
    pages_->setMovement(QListView::Static);
    pages_->setSpacing(6);
    pages_->setIconSize(QSize(kThumbnail, kThumbnail));
    pages_->setUniformItemSizes(true);
    pages_->setSelectionMode(QAbstractItemView::SingleSelection);
    pages_->setDragDropMode(QAbstractItemView::InternalMove);
    pages_->setDefaultDropAction(Qt::MoveAction);
    pages_->setDragEnabled(true);
    pages_->setFont(skin::font(13));
    // A drop moves the row; where it cannot, Qt inserts a copy and removes the old row.
    connect(pages_->model(), &QAbstractItemModel::rowsMoved, this, [this] { takeDraggedOrder(); });
    connect(pages_->model(), &QAbstractItemModel::rowsRemoved, this,
            [this] { takeDraggedOrder(); });
    // Selection changes re-enable the buttons that need a page or a neighbour.
    connect(pages_, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    body->addWidget(pages_, 1);

    // Each button is stored in buttons_ by object name, which updateButtons and the tab order look
    // up. A non-empty key adds a window-wide shortcut that clicks the button and is named in its
    // tool tip.
    auto makeButton = [this](const QString& name, const QString& text, const QKeySequence& key,
                             auto action) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setFont(skin::font(13, name == QLatin1String("scanNext")));
        button->setAutoDefault(false);
        if (!key.isEmpty()) {
            auto* shortcut = new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
            button->setToolTip(QStringLiteral("%1 (%2)").arg(
                spoken(text), key.toString(QKeySequence::NativeText)));
        }
        connect(button, &QPushButton::clicked, this, action);
        buttons_[name] = button;
        return button;
    };

    auto* tools = new QHBoxLayout;
    tools->setSpacing(8);
    tools->addWidget(makeButton(QStringLiteral("rotateLeft"), tr("Turn &left"),
                                QKeySequence(Qt::CTRL | Qt::Key_L), [this] { rotateCurrent(-1); }));
    tools->addWidget(makeButton(QStringLiteral("rotateRight"), tr("Turn &right"),
                                QKeySequence(Qt::CTRL | Qt::Key_R), [this] { rotateCurrent(1); }));
    tools->addWidget(makeButton(QStringLiteral("moveEarlier"), tr("Move &earlier"),
                                QKeySequence(Qt::CTRL | Qt::Key_Left),
                                [this] { moveCurrent(-1); }));
    tools->addWidget(makeButton(QStringLiteral("moveLater"), tr("Move la&ter"),
                                QKeySequence(Qt::CTRL | Qt::Key_Right),
                                [this] { moveCurrent(1); }));
    tools->addStretch();
    tools->addWidget(makeButton(QStringLiteral("deletePage"), tr("Delete &page"),
                                QKeySequence(QKeySequence::Delete), [this] { deleteCurrent(); }));
    body->addLayout(tools);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    // The last three have no shortcut and no tool tip; only their '&' mnemonic reaches them from
    // the keyboard.
    actions->addWidget(makeButton(QStringLiteral("scanNext"), tr("&Scan next page"), {},
                                  [this] { emit scanNextRequested(); }));
    actions->addWidget(makeButton(QStringLiteral("finish"), tr("&Finish"), {},
                                  [this] { emit finishRequested(); }));
    actions->addWidget(
        makeButton(QStringLiteral("discard"), tr("&Discard"), {}, [this] { askDiscard(); }));
    body->addLayout(actions);
    // Screen readers get the words without the '&' marks.
    for (auto& [name, b] : buttons_) b->setAccessibleName(spoken(b->text()));

    // Tab: the pages, their tools in reading order, then what to do next.
    QWidget* order[] = {pages_,
                        buttons_[QStringLiteral("rotateLeft")],
                        buttons_[QStringLiteral("rotateRight")],
                        buttons_[QStringLiteral("moveEarlier")],
                        buttons_[QStringLiteral("moveLater")],
                        buttons_[QStringLiteral("deletePage")],
                        buttons_[QStringLiteral("scanNext")],
                        buttons_[QStringLiteral("finish")],
                        buttons_[QStringLiteral("discard")]};
    // Chains neighbours in pairs: the page list, then rotateLeft, and so on through discard.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // Escape puts the window away; the document stays open.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
}

void DocumentWindow::styleWindow() {
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(windowStyle());
}

QPushButton* DocumentWindow::button(const QString& objectName) const {
    // Uses find rather than operator[], so an unknown name returns nullptr and adds no entry.
    const auto it = buttons_.find(objectName);
    return it == buttons_.end() ? nullptr : it->second;
}

bool DocumentWindow::refresh() {
    // A stage whose folder is gone or fails to load ends the window.
    if (!stage_.exists() || !stage_.load()) {
        close();
        return false;
    }
    // The same row stays selected, or the last page is selected when there was no selection.
    showPages(pages_->currentRow());
    return true;
}

void DocumentWindow::showPages(int current) {
    // Guards against the row signals from clear() and the new items being taken as a drag.
    showing_ = true;
    pages_->clear();
    const qreal ratio = devicePixelRatioF();
    // A page already shown keeps its picture until it is turned or its file
    // changes (a deleted page's name can come again): a new page reads one
    // file, not every page's again.
    std::map<std::string, Thumbnail> shown;
    int number = 0;
    for (const imaging::EncodedPage& page : stage_.pages()) {
        const QFileInfo file(QFile::decodeName(page.path.c_str()));
        const auto known = thumbnails_.find(page.path);
        // A cached picture is reused only if rotation, pixel ratio, file size and modification
        // time all still match; any difference reads the file again.
        Thumbnail picture = known != thumbnails_.end() && known->second.rotation == page.rotation &&
                                    known->second.ratio == ratio &&
                                    known->second.size == file.size() &&
                                    known->second.modified == file.lastModified()
                                ? known->second
                                : Thumbnail{page.rotation, ratio, file.size(), file.lastModified(),
                                            thumbnail(page, stage_.type(), ratio)};
        auto* item = new QListWidgetItem(tr("Page %1").arg(++number), pages_);
        item->setData(Qt::DecorationRole, picture.pixmap);
        item->setData(Qt::UserRole, QString::fromStdString(page.path));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        shown[page.path] = std::move(picture);
    }
    thumbnails_ = std::move(shown);
    const int pages = pages_->count();
    count_->setText(tr("Pages: %1").arg(pages));
    if (pages > 0)
        pages_->setCurrentRow(std::clamp(current < 0 ? pages - 1 : current, 0, pages - 1));
    showing_ = false;
    updateButtons();
}

// Turn and delete need a selected page. Move earlier also needs one before it, move later one
// after it, and finish needs at least one page. Scan next and discard are never disabled here.
void DocumentWindow::updateButtons() {
    const int row = pages_->currentRow();
    const bool page = row >= 0;
    for (const char* name : {"rotateLeft", "rotateRight", "deletePage"})
        buttons_[QLatin1String(name)]->setEnabled(page);
    buttons_[QStringLiteral("moveEarlier")]->setEnabled(page && row > 0);
    buttons_[QStringLiteral("moveLater")]->setEnabled(page && row + 1 < pages_->count());
    buttons_[QStringLiteral("finish")]->setEnabled(pages_->count() > 0);
}

void DocumentWindow::changed(bool ok) {
    // Only failures are reported, with the stage's own error text in the local 8-bit encoding.
    if (!ok)
        prompts_.showMessage(tr("The document's pages could not be changed: %1")
                                 .arg(QString::fromLocal8Bit(stage_.error().c_str())),
                             platform::PromptIcon::Stop, platform::PromptButtons::Ok, this);
}

void DocumentWindow::rotateCurrent(int quarterTurns) {
    const int row = pages_->currentRow();
    // Reloads first so the change applies to the stage as it is now stored; a failed load does
    // nothing and shows no message.
    if (row < 0 || !stage_.load()) return;
    changed(stage_.rotate(static_cast<std::size_t>(row), quarterTurns));
    // The same row stays selected and now shows the turned page with a new thumbnail.
    showPages(row);
}

void DocumentWindow::deleteCurrent() {
    const int row = pages_->currentRow();
    if (row < 0 || !stage_.load()) return;
    changed(stage_.remove(static_cast<std::size_t>(row)));
    // The selection stays at the same row, which now holds the following page, or the last page if
    // the deleted page was last.
    showPages(row);
}

void DocumentWindow::moveCurrent(int by) {
    const int row = pages_->currentRow();
    const int to = row + by;
    // Moves that would leave the list are ignored, matching the buttons' enabled state.
    if (row < 0 || to < 0 || to >= pages_->count() || !stage_.load()) return;
    changed(stage_.move(static_cast<std::size_t>(row), static_cast<std::size_t>(to)));
    // The selection follows the moved page.
    showPages(to);
}

void DocumentWindow::takeDraggedOrder() {
    if (showing_ || !stage_.load()) return;
    // Each row names its page's file: move the stage's pages into the
    // list's order, one at a time, so every step is saved whole.
    bool ok = true;
    int current = pages_->currentRow();
    // Rows before the current one already match, so each move only pulls a later page forward. For
    // stage A,B,C and list C,A,B, row 0 moves C from 2 to 0, and rows 1 and 2 then match. The loop
    // stops at the first failed move.
    for (int row = 0; ok && row < pages_->count(); ++row) {
        const std::string path = pages_->item(row)->data(Qt::UserRole).toString().toStdString();
        // Re-read on every row because each move changes the stage's order.
        const auto& pages = stage_.pages();
        const auto at = std::find_if(pages.begin(), pages.end(),
                                     [&](const imaging::EncodedPage& p) { return p.path == path; });
        // A row whose file is not among the stage's pages is skipped.
        if (at == pages.end()) continue;
        const auto from = static_cast<std::size_t>(at - pages.begin());
        if (from != static_cast<std::size_t>(row))
            ok = stage_.move(from, static_cast<std::size_t>(row));
    }
    changed(ok);
    // Shown again as the stage has it: numbers follow the new order.
    QMetaObject::invokeMethod(
        this, [this, current] { showPages(current); }, Qt::QueuedConnection);
}

void DocumentWindow::askDiscard() {
    const auto answer =
        prompts_.showMessage(tr("Discard this document and its %1 pages?").arg(pages_->count()),
                             platform::PromptIcon::Question, platform::PromptButtons::YesNo, this);
    if (answer == platform::PromptAnswer::Yes) emit discardRequested();
}

DocumentWindows& DocumentWindows::instance() {
    // One registry for the whole program, built on first use.
    static DocumentWindows windows;
    return windows;
}

void DocumentWindows::show(const imaging::DocumentStage& stage, platform::PromptService& prompts,
                           QWidget* owner, Actions actions) {
    // A second request for an open document reuses its window. If the reload closes that window,
    // nothing is shown.
    if (DocumentWindow* open = window(stage.folder())) {
        if (open->refresh()) {
            open->show();
            open->raise();
        }
        return;
    }
    imaging::DocumentStage read = stage;
    // The checks load a copy, so the caller's stage is only read. Missing, unreadable or empty
    // documents get no window.
    if (!read.exists() || !read.load() || read.pages().empty()) return;
    auto* window = new DocumentWindow(stage, prompts, owner);
    const std::string folder = stage.folder();
    windows_[folder] = window;
    // The entry is erased only while it still holds this window, so a newer window for the same
    // folder is left in place.
    QObject::connect(window, &QObject::destroyed, [this, folder, window] {
        const auto it = windows_.find(folder);
        if (it != windows_.end() && it->second == window) windows_.erase(it);
    });
    // Queued: the window may close (and go) while its request runs.
    auto later = [window](std::function<void()> action) {
        return [window, action] {
            if (action) QMetaObject::invokeMethod(window, action, Qt::QueuedConnection);
        };
    };
    // The window is also the connections' context, so they end with it.
    QObject::connect(window, &DocumentWindow::scanNextRequested, window, later(actions.scanNext));
    QObject::connect(window, &DocumentWindow::finishRequested, window, later(actions.finish));
    QObject::connect(window, &DocumentWindow::discardRequested, window, later(actions.discard));
    window->show();
    window->raise();
}

void DocumentWindows::refresh() {
    // A copy: a window whose document has ended closes and leaves the map.
    std::vector<QPointer<DocumentWindow>> open;
    for (const auto& [folder, window] : windows_) open.emplace_back(window);
    // QPointer turns null when a window is deleted during the loop, so such windows are skipped.
    for (const auto& window : open)
        if (window) window->refresh();
}

void DocumentWindows::setBusy(bool busy) {
    // Every open window is disabled while busy and enabled again afterwards.
    for (const auto& [folder, window] : windows_) window->setEnabled(!busy);
}

DocumentWindow* DocumentWindows::window(const std::string& stageFolder) const {
    const auto it = windows_.find(stageFolder);
    // Returns nullptr when no window is open for that folder.
    return it == windows_.end() ? nullptr : it->second;
}

}  // namespace profiles
