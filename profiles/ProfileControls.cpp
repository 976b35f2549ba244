/*
 * Describes the profile pages' shared frame as rows of control specs and builds widgets from any
 * such list. frameControls always lays out the scan block, adds the compression and save blocks as
 * the FrameLayout asks, and ends with the hidden command buttons. A page can append its own rows
 * before handing the list to buildControls. buildControls walks the rows in order, creates each
 * widget through makeControl, names it from its ID and places it at its rectangle. The returned
 * map is how the page later finds a control by ID.
 */
#include "profiles/ProfileControls.h"

#include "profiles/CUpDown.h"
#include "widgets/CSkinButton.h"

#include <QComboBox>
#include <QCoreApplication>
#include "widgets/ElidedPathEdit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace profiles {

QStringList scannerEntries() {
    return {QStringLiteral("Pelorix Q9X3")};
}

QStringList scanModeEntries() {
    return {QCoreApplication::translate("ProfileControls", "Colour"),
            QCoreApplication::translate("ProfileControls", "Greyscale"),
            QCoreApplication::translate("ProfileControls", "Black and white")};
}

QStringList resolutionEntries() {
    return {QStringLiteral("50 dpi"),  QStringLiteral("100 dpi"), QStringLiteral("150 dpi"),
            QStringLiteral("200 dpi"), QStringLiteral("300 dpi"), QStringLiteral("400 dpi"),
            QStringLiteral("600 dpi")};
}

QStringList scanAreaEntries() {
    return {QStringLiteral("A4")};
}

QStringList nineFileTypes() {
    return {QStringLiteral("Bmp"), QStringLiteral("Tif"), QStringLiteral("Jpg"),
            QStringLiteral("Gif"), QStringLiteral("Pcx"), QStringLiteral("Tga"),
            QStringLiteral("Png"), QStringLiteral("Wmf"), QStringLiteral("Emf")};
}

std::vector<ControlSpec> frameControls(const FrameLayout& layout) {
    using K = ControlKind;
    using namespace frame;
    // The scan block is always present: two rows of two lists, the left column at x 112 and the
    // right at 368, with rows 30 pixels apart.
    std::vector<ControlSpec> specs{
        {kScanner, K::List, QRect(112, 97, 146, 17), scannerEntries()},
        {kScanMode, K::List, QRect(368, 97, 146, 17), layout.scanModes},
        {kResolution, K::List, QRect(112, 127, 146, 17), layout.resolutions},
        {kScanArea, K::List, QRect(368, 127, 146, 17), scanAreaEntries()},
    };
    if (layout.compression) {
        // The level edit and its up-down share one rectangle.
        specs.push_back({kLevel, K::NumberEdit, QRect(368, 157, 146, 19), {}});
        specs.push_back({kLevelSpin, K::UpDown, QRect(368, 157, 146, 19), {}});
    }
    if (layout.saveBlock) {
        // Without the save block, a page has no file name, file type, folder or Browse rows.
        specs.push_back({kFileName, K::Edit, QRect(112, 187, 146, 21), {}});
        specs.push_back({kFileType, K::List, QRect(368, 187, 146, 17), layout.fileTypes});
        // Beside its caption, as wide as the file name above it.
        specs.push_back({kFolder, K::PathEdit, QRect(112, 221, 146, 21), {}});
        specs.push_back({kBrowse, K::SkinButton, QRect(278, 217, 110, 33), {}});
    }
    // Defaults, Apply, cancel, Scan, close: commands, never shown on a page.
    for (int id : {kDefaults, kApply, resources::profile::Cancel, kScan, resources::profile::Close})
        specs.push_back({id, K::HiddenButton, QRect(0, 0, 1, 1), {}});
    return specs;
}

namespace {

// Returns nullptr only for a kind outside the switch; buildControls then skips that row.
QWidget* makeControl(QWidget* page, const ControlSpec& spec) {
    switch (spec.kind) {
        case ControlKind::List: {
            auto* list = new QComboBox(page);
            list->addItems(spec.entries);
            // StrongFocus takes focus by tab and click only, so scrolling the wheel over the list
            // does not focus it.
            list->setFocusPolicy(Qt::StrongFocus);
            return list;
        }
        case ControlKind::Edit:
            return new QLineEdit(page);
        case ControlKind::PathEdit:
            return new ElidedPathEdit(page);
        case ControlKind::NumberEdit: {
            auto* edit = new QLineEdit(page);
            // The pattern [0-9]* accepts only digits, including an empty field; the validator is
            // parented to the edit and is freed with it.
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]*")), edit));
            return edit;
        }
        case ControlKind::ReadOnlyEdit: {
            auto* edit = new QLineEdit(page);
            edit->setReadOnly(true);
            return edit;
        }
        case ControlKind::UpDown:
            return new CUpDown(page);
        case ControlKind::SkinButton:
            return new CSkinButton(spec.id, page, CSkinButton::Kind::PushButton);
        case ControlKind::SkinCheckBox:
            return new CSkinButton(spec.id, page, CSkinButton::Kind::CheckBox);
        case ControlKind::HiddenButton: {
            auto* button = new QPushButton(page);
            // Not auto-default, disabled and hidden, so the button never becomes a dialog's
            // default and Enter cannot press it.
            button->setAutoDefault(false);
            button->setEnabled(false);
            button->hide();
            return button;
        }
    }
    return nullptr;
}

}  // namespace

// Rows are built in list order; a later row with an ID already used replaces the earlier one in
// the map, though both widgets stay children of the page.
std::map<int, QWidget*> buildControls(QWidget* page, const std::vector<ControlSpec>& specs) {
    std::map<int, QWidget*> controls;
    for (const auto& spec : specs) {
        QWidget* w = makeControl(page, spec);
        if (!w) continue;
        // For example, an ID of 5 gives the object name "ctl5".
        w->setObjectName(QStringLiteral("ctl%1").arg(spec.id));
        w->setGeometry(spec.rect);
        controls[spec.id] = w;
    }
    return controls;
}

}  // namespace profiles
