#pragma once

#include "resources/ResourceIds.h"

// The dialog templates of the profile pages as data: every control with its
// ID, kind, rectangle and initial list entries, and the builder that makes
// the widgets. The frame's controls are the same on every page; a page adds
// its own rows.

#include <QRect>
#include <QStringList>

#include <map>
#include <vector>

class QWidget;

namespace profiles {

enum class ControlKind {
    List,          // drop-down list (QComboBox), entries below
    Edit,          // edit with border and horizontal scrolling (QLineEdit)
    NumberEdit,    // digits-only edit (QLineEdit with a validator)
    ReadOnlyEdit,  // read-only edit
    UpDown,        // up-down control; attached to its buddy at initialisation
    SkinButton,    // CSkinButton, push kind
    SkinCheckBox,  // CSkinButton, check-box kind
    HiddenButton,  // push button created hidden and disabled (Scan, Apply, ...)
    PathEdit,      // edit of a folder: a long path shows its start and end (ElidedPathEdit)
};

struct ControlSpec {
    int id = 0;
    ControlKind kind = ControlKind::Edit;
    QRect rect;
    QStringList entries;  // List only
};

// Ids of the frame's controls (resources/ResourceIds.h).
namespace frame {
namespace ids = resources::profile;
inline constexpr int kScanner = ids::Scanner, kScanMode = ids::ScanMode,
                     kResolution = ids::Resolution, kScanArea = ids::ScanArea;
inline constexpr int kFileName = ids::FileName, kFileType = ids::FileType, kFolder = ids::Folder,
                     kBrowse = ids::Browse;
inline constexpr int kLevel = ids::Level, kLevelSpin = ids::LevelSpin, kScan = ids::Scan,
                     kDefaults = ids::Defaults, kApply = ids::Apply;
}  // namespace frame

// List entries shared by the pages (UTF-8).
QStringList scannerEntries();     // "Pelorix Q9X3"
QStringList scanModeEntries();    // colour, greyscale, black and white
QStringList resolutionEntries();  // "50 dpi" ... "600 dpi"
QStringList scanAreaEntries();    // "A4"
QStringList nineFileTypes();      // "Bmp" ... "Emf"

// Which blocks of the frame a page carries, and its list entries.
struct FrameLayout {
    bool saveBlock = true;    // 1022, 1023, 1024, 1025
    bool compression = true;  // 1056, 1057
    QStringList scanModes = scanModeEntries();
    QStringList resolutions = resolutionEntries();
    QStringList fileTypes = nineFileTypes();
};

// The frame's rows: scan block, save block, compression field and the
// hidden command buttons (1026, 1027, 2, 1008, 1000).
std::vector<ControlSpec> frameControls(const FrameLayout& layout);

// Creates one widget per row as a child of page, placed at its rectangle,
// with objectName "ctl<ID>"; returns them by ID.
std::map<int, QWidget*> buildControls(QWidget* page, const std::vector<ControlSpec>& specs);

}  // namespace profiles
