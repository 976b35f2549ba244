#pragma once

// Shared by the assignment page and hub tests: a clean settings file, direct
// reads and writes of the "Setting" section, and picking a list entry the way
// a person does (open the list, click the entry).

#include "StoredSettings.h"
#include "platform/CRegSettings.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace hubtest {

inline void removeSettings() {
    QDir(QFileInfo(platform::folders::settingsFile()).absolutePath()).removeRecursively();
}

using testsupport::settingsBytes;

inline void writeValue(const QString& section, const QString& name, std::uint32_t value) {
    platform::LogPromptService quiet;
    CRegSettings reg(quiet);
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", section);
    reg.WriteDword(name, value);
}

// The stored number, or `missing` when the value is not there.
inline std::uint32_t readValue(const QString& section, const QString& name,
                               std::uint32_t missing = 0xDEADBEEF) {
    platform::LogPromptService quiet;
    CRegSettings reg(quiet);
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", section);
    std::uint32_t value = 0;
    reg.ReadDword(name, value, missing);
    return value;
}

// Opens the drop-down list and clicks entry `index`, so the list reports a
// choice by the user.
inline void pick(QComboBox* combo, int index) {
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); })) ADD_FAILURE() << "no list";
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    if (!QTest::qWaitFor([view] { return !view->isVisible(); })) ADD_FAILURE() << "list open";
}

}  // namespace hubtest
