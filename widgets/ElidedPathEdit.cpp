/*
 * Shows a line edit's path shortened in the middle while it lacks focus; shownText and paintEvent
 * both measure against textArea, so the cut and the painted box agree.
 */
#include "widgets/ElidedPathEdit.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

ElidedPathEdit::ElidedPathEdit(QWidget* parent) : QLineEdit(parent) {}

QRect ElidedPathEdit::textArea() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    r = r.marginsRemoved(textMargins());
    // QLineEdit's own inner margin beside the frame.
    return r.adjusted(2, 0, -2, 0);
}

QString ElidedPathEdit::shownText() const {
    if (hasFocus()) return text();
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, textArea().width());
}

void ElidedPathEdit::paintEvent(QPaintEvent* event) {
    const QString shown = shownText();
    // A text that fits comes back from elidedText unchanged, so it keeps QLineEdit's own painting.
    if (hasFocus() || shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Only the frame panel comes from the style; the elided text is painted by hand, in the
    // disabled colour while the widget is disabled.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(textArea(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}
