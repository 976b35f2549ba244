/*
 * Copies Choices into and out of a QComboBox.
 */
#include "delivery/Choices.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace delivery {

void fillComboBox(QComboBox& box, const Choices& choices) {
    // Blocking signals keeps the refill from emitting index changes; no selection leaves the box
    // at -1.
    const QSignalBlocker quiet(box);
    box.clear();
    box.addItems(choices.entries);
    box.setCurrentIndex(choices.hasSelection() ? choices.selected : -1);
}

Choices choicesOf(const QComboBox& box) {
    Choices c;
    for (int i = 0; i < box.count(); ++i) c.entries << box.itemText(i);
    c.selected = box.currentIndex();
    return c;
}

}  // namespace delivery
