/*
 * Turns caption descriptions into styled labels laid over a settings page, and orders the page's
 * tab focus. The builders fix each caption's box from fixed page coordinates; lookOf maps a style
 * to size, weight, ink and alignment. CaptionLabel shrinks its font until the text fits and paints
 * a heading's rule. addCaptions creates the labels, links buddies and lowers them beneath the
 * controls.
 */
#include "profiles/PageCaptions.h"

#include "profiles/ProfileControls.h"
#include "widgets/CSkinButton.h"
#include "widgets/SkinStyle.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace profiles {

namespace {

// The inks of the page artwork beyond the skin's own.
const QColor kLabelInk(0x37, 0x41, 0x51);
// Shrinking stops here even when the text still overflows, so a very long translation can spill
// past its box.
constexpr int kSmallestPixelSize = 9;
constexpr int kRowTolerance = 8;

struct Look {
    int pixelSize;
    bool bold;
    QColor ink;
    Qt::Alignment align;
};

Look lookOf(CaptionStyle style) {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    switch (style) {
        case CaptionStyle::Title:
            return {16, true, skin::colour::ink, left};
        case CaptionStyle::Label:
            return {13, false, kLabelInk, Qt::AlignRight | Qt::AlignVCenter};
        case CaptionStyle::Text:
            return {13, false, kLabelInk, left};
        case CaptionStyle::Heading:
            return {13, true, skin::colour::accentDark, left};
        case CaptionStyle::Hint:
            return {12, false, skin::colour::inkMuted, left};
        case CaptionStyle::CentredHint:
            return {12, false, skin::colour::inkMuted, Qt::AlignCenter};
        case CaptionStyle::KeyName:
            return {13, true, skin::colour::ink, left};
    }
    // Reached only for a value outside the listed members; it falls back to the plain label look.
    return {13, false, kLabelInk, left};
}

}  // namespace

Caption labelFor(int controlId, const QRect& control, const char* source) {
    // Controls at x 300 or more sit in the right column, whose labels start at 268; the others
    // start at 12. Example: control {368, 97, 146, 17} gives the box (268, 94, 92, 23), ending 8
    // pixels before the control and reaching 3 above and below it.
    const int left = control.x() >= 300 ? 268 : 12;
    return {CaptionStyle::Label,
            QRect(left, control.y() - 3, control.x() - 8 - left, control.height() + 6), source,
            controlId};
}

Caption headingAt(int y, int lineEnd, const char* source) {
    return {CaptionStyle::Heading, QRect(14, y, lineEnd - 14, 20), source, 0};
}

Caption titleOf(const char* source) {
    return {CaptionStyle::Title, QRect(26, 12, 510, 30), source, 0};
}

std::vector<Caption> frameCaptions(bool saveBlock, bool compression) {
    std::vector<Caption> captions{
        headingAt(68, 536, QT_TRANSLATE_NOOP("PageCaptions", "Scan Settings")),
        labelFor(frame::kScanner, {112, 97, 146, 17}, QT_TRANSLATE_NOOP("PageCaptions", "Scanner")),
        labelFor(frame::kScanMode, {368, 97, 146, 17},
                 QT_TRANSLATE_NOOP("PageCaptions", "Scan mode")),
        labelFor(frame::kResolution, {112, 127, 146, 17},
                 QT_TRANSLATE_NOOP("PageCaptions", "Resolution")),
        labelFor(frame::kScanArea, {368, 127, 146, 17},
                 QT_TRANSLATE_NOOP("PageCaptions", "Scan area")),
    };
    if (!saveBlock) return captions;
    // With compression the save heading's rule stops at 258, clear of the JPEG quality label that
    // starts at 268.
    captions.push_back(headingAt(157, compression ? 258 : 536,
                                 QT_TRANSLATE_NOOP("PageCaptions", "Save the scanned image")));
    if (compression)
        captions.push_back(labelFor(frame::kLevel, {368, 157, 146, 19},
                                    QT_TRANSLATE_NOOP("PageCaptions", "JPEG quality")));
    captions.push_back(labelFor(frame::kFileName, {112, 187, 146, 21},
                                QT_TRANSLATE_NOOP("PageCaptions", "File name")));
    captions.push_back(labelFor(frame::kFileType, {368, 187, 146, 17},
                                QT_TRANSLATE_NOOP("PageCaptions", "File type")));
    captions.push_back(
        labelFor(frame::kFolder, {112, 221, 146, 21}, QT_TRANSLATE_NOOP("PageCaptions", "Folder")));
    return captions;
}

std::vector<Caption> assignmentCaptions() {
    // Each scanner button's name stands above its list, after its icon.
    auto key = [](int listId, QPoint list, const char* source) {
        // The name starts 21 pixels right of the list, past the icon, and 27 above it; the OCR
        // list at (44, 129) gets the box (65, 102, 140, 24).
        return Caption{CaptionStyle::KeyName, QRect(list.x() + 21, list.y() - 27, 140, 24), source,
                       listId};
    };
    return {
        titleOf(QT_TRANSLATE_NOOP("PageCaptions",
                                  "Buttons: choose a function for each scanner button")),
        headingAt(68, 536, QT_TRANSLATE_NOOP("PageCaptions", "Scanner Buttons")),
        key(resources::setting::ListOcr, {44, 129},
            QT_TRANSLATE_NOOP("PageCaptions", "OCR button")),
        key(resources::setting::ListCopy, {350, 129},
            QT_TRANSLATE_NOOP("PageCaptions", "Copy button")),
        key(resources::setting::ListEmail, {44, 268},
            QT_TRANSLATE_NOOP("PageCaptions", "Email button")),
        key(resources::setting::ListScan, {350, 268},
            QT_TRANSLATE_NOOP("PageCaptions", "Scan button")),
        {CaptionStyle::CentredHint, QRect(14, 326, 522, 24),
         QT_TRANSLATE_NOOP("PageCaptions",
                           "Each button takes one function, and no two buttons take the same one"),
         0},
    };
}

CaptionLabel::CaptionLabel(const Caption& caption, QWidget* page)
    : QLabel(page), style_(caption.style) {
    const Look look = lookOf(caption.style);
    const QString text = QCoreApplication::translate("PageCaptions", caption.source);
    // A longer translation is set smaller rather than cut or run into a control.
    int size = look.pixelSize;
    QFont f = skin::font(size, look.bold);
    // Headings keep 10 pixels for the gap before the rule.
    const qreal room =
        caption.style == CaptionStyle::Heading ? caption.box.width() - 10 : caption.box.width();
    // Each step drops one pixel size: a too-wide 13-pixel label tries 12, 11 and 10, then stops at
    // 9 whatever its width.
    while (size > kSmallestPixelSize && QFontMetricsF(f).horizontalAdvance(text) > room)
        f = skin::font(--size, look.bold);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, look.ink);
    setPalette(pal);
    setAlignment(look.align);
    setTextFormat(Qt::PlainText);
    setMargin(0);
    setIndent(0);
    setText(text);
    setGeometry(caption.box);
    // Transparent to the mouse, so clicks reach the artwork and controls beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CaptionLabel::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    if (style_ != CaptionStyle::Heading) return;
    // The rule starts 10 pixels after the text, at a fixed height of 10, and runs to the label's
    // right edge; there is none when the text fills the width.
    const qreal start = QFontMetricsF(font()).horizontalAdvance(text()) + 10;
    if (start >= width()) return;
    QPainter p(this);
    p.fillRect(QRectF(start, 10, width() - start, 1), skin::colour::line);
}

std::vector<CaptionLabel*> addCaptions(QWidget* page, const std::vector<Caption>& captions,
                                       const std::function<QWidget*(int)>& controlById) {
    std::vector<CaptionLabel*> labels;
    for (const Caption& c : captions) {
        auto* label = new CaptionLabel(c, page);
        if (c.buddy != 0) {
            // A buddy the lookup does not find (null) leaves the label without one.
            if (QWidget* control = controlById(c.buddy)) label->setBuddy(control);
        }
        // Lowered beneath sibling controls it may overlap, so they keep clicks and paint on top.
        label->lower();
        labels.push_back(label);
    }
    return labels;
}

void setPageButtonText(CSkinButton* button, const QString& text) {
    SkinCaption caption;
    caption.box = QRectF(button->rect()).adjusted(1, 1, -1, -1);
    caption.font = skin::font(14);
    caption.normal = skin::colour::ink;
    caption.hover = skin::colour::accentDark;
    caption.pressed = skin::colour::accentDark;
    button->setCaption(caption);
    button->setText(text);
}

void orderTabsByReading(QWidget* page) {
    std::vector<QWidget*> controls;
    // Only direct children count, so controls inside a container child keep their order.
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->isHidden()) controls.push_back(w);
    }
    auto centreY = [](const QWidget* w) { return w->geometry().center().y(); };
    std::stable_sort(controls.begin(), controls.end(),
                     [&](const QWidget* a, const QWidget* b) { return centreY(a) < centreY(b); });
    // Rows: a control joins the row whose first control lies within the tolerance.
    auto rowStart = controls.begin();
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        // A row ends at the first control more than kRowTolerance below the row's first control,
        // not the previous one: centres 100, 106 and 112 give the rows {100, 106} and {112}.
        if (centreY(*it) > centreY(*rowStart) + kRowTolerance) {
            std::stable_sort(rowStart, it,
                             [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
            rowStart = it;
        }
    }
    // The loop never closes the last row, so it is sorted here.
    std::stable_sort(rowStart, controls.end(),
                     [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    // Chaining neighbours sets the whole order; with fewer than two controls nothing changes.
    for (std::size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

}  // namespace profiles
