/*
 * Pairs a QLineEdit with a narrow widget that draws two stacked arrow buttons and steps the
 * integer in the line edit. Clicks on the upper or lower half, and the buddy's Up and Down keys
 * caught by an event filter, all go through step. step reads the buddy's text and clamps the
 * result to the range. It then writes the result back, so the text is the only value the two
 * widgets share.
 */
#include "profiles/CUpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

CUpDown::CUpDown(QWidget* parent) : QWidget(parent) {}

void CUpDown::setBuddy(QLineEdit* buddy) {
    // Stops filtering the previous buddy's keys, so it no longer steps the value.
    if (buddy_) buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (!buddy_) return;
    QRect r = buddy_->geometry();
    // The buddy gives up kWidth pixels and never goes below zero width: 100 wide becomes 84, and
    // the control fills x 84..99 at the buddy's top and height.
    r.setWidth(std::max(0, r.width() - kWidth));
    buddy_->setGeometry(r);
    setGeometry(r.right() + 1, r.top(), kWidth, r.height());
    buddy_->installEventFilter(this);
}

void CUpDown::setRange(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
}

void CUpDown::step(int delta) {
    if (!buddy_) return;
    bool ok = false;
    // The text must parse completely as an integer; "12a" or an empty field leaves ok false.
    const int current = buddy_->text().toInt(&ok);
    // A buddy without a number steps from the control's own position.
    if (ok) position_ = current;
    // The bounds may be given in either order: setRange(10, 0) still clamps to 0..10, so 10
    // stepped by +1 stays 10.
    const int lo = std::min(lower_, upper_), hi = std::max(lower_, upper_);
    position_ = std::clamp(position_ + delta, lo, hi);
    const QString text = QString::number(position_);
    // The buddy is left untouched when it already shows this number, e.g. when a step at a bound
    // changes nothing.
    if (buddy_->text() != text) buddy_->setText(text);
}

void CUpDown::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An odd height gives the extra pixel to the lower arrow: at 21 the upper half is 10 tall and
    // the lower half is 11.
    const int half = height() / 2;
    QStyleOption opt;
    opt.initFrom(this);
    opt.rect = QRect(0, 0, width(), half);
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowUp, &opt, &p, this);
    opt.rect = QRect(0, half, width(), height() - half);
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &p, this);
}

void CUpDown::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled()) return;
    // A press at y < height()/2 steps up; the middle row and everything below it step down.
    step(e->position().y() < height() / 2 ? 1 : -1);
}

bool CUpDown::eventFilter(QObject* watched, QEvent* e) {
    if (watched == buddy_ && e->type() == QEvent::KeyPress && buddy_->isEnabled()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            // Consuming the key keeps it from reaching the line edit.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
