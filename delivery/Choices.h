#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace delivery {

// The entries of a drop-down list and its selection, without the widget.
struct Choices {
    QStringList entries;
    int selected = -1;  // -1: nothing selected

    bool hasSelection() const { return selected >= 0 && selected < entries.size(); }
    QString selectedText() const { return hasSelection() ? entries.at(selected) : QString(); }
};

// Puts the choices into a combo box (entries replaced, selection set).
void fillComboBox(QComboBox& box, const Choices& choices);
// Reads a combo box's entries and selection.
Choices choicesOf(const QComboBox& box);

}  // namespace delivery
