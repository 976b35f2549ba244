#pragma once

// The eight functions a scanner button or a panel button can run, and the
// per-button lists that map a stored index to a function. Plain data, shared
// by the dispatch, the panel and the button-assignment page.

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace resources {

enum class Function { File, Application1, Application2, Fax, Email, Copy, Ocr, Settings };

struct FunctionInfo {
    Function function;
    std::string_view label;        // English source of its name; see resources::functionName()
    int panelCommand;              // control ID of the function's panel button
    std::string_view dialogClass;  // also the page's window title
    int dialogTemplate;
    std::string_view section;  // settings section; empty for Settings
};

inline constexpr std::array<FunctionInfo, 8> kFunctions{{
    {Function::File, QT_TRANSLATE_NOOP("Function", "File"), 1007, "CJFile", 173, "File"},
    {Function::Application1, QT_TRANSLATE_NOOP("Function", "App 1"), 1012, "CJApplication", 174,
     "Application"},
    {Function::Application2, QT_TRANSLATE_NOOP("Function", "App 2"), 1058, "CJApplication1", 239,
     "Application1"},
    {Function::Fax, QT_TRANSLATE_NOOP("Function", "Fax"), 1013, "CJFax", 176, "Fax"},
    {Function::Email, QT_TRANSLATE_NOOP("Function", "Email"), 1014, "CJEmail", 175, "Email"},
    {Function::Copy, QT_TRANSLATE_NOOP("Function", "Copy"), 1006, "CJCopy", 139, "Copy"},
    {Function::Ocr, QT_TRANSLATE_NOOP("Function", "OCR"), 1015, "CJOcr", 177, "Ocr"},
    {Function::Settings, QT_TRANSLATE_NOOP("Function", "Settings"), 1008, "CJSetAll", 241, ""},
}};

constexpr const FunctionInfo& info(Function f) {
    return kFunctions[static_cast<int>(f)];
}

constexpr std::optional<Function> functionForPanelCommand(int command) {
    for (const auto& f : kFunctions)
        if (f.panelCommand == command) return f.function;
    return std::nullopt;
}

// One scanner button: its value in the "Setting" section, its combo box in
// the assignment page, and its list of functions (index 0 = factory choice).
struct ButtonAssignment {
    int button;                  // 1..5
    std::string_view valueName;  // in section "Setting"
    int comboId;                 // list control of the assignment page
    std::array<Function, 8> list;
};

inline constexpr std::string_view kSettingSection = "Setting";

using enum Function;
inline constexpr std::array<ButtonAssignment, 5> kButtons{{
    {1, "File", 1007, {File, Application1, Fax, Email, Copy, Ocr, Settings, Application2}},
    {2, "Copy", 1006, {Copy, File, Application1, Fax, Email, Ocr, Settings, Application2}},
    {3, "App", 1050, {Ocr, File, Fax, Email, Copy, Application1, Settings, Application2}},
    {4, "Email", 1014, {Email, File, Application1, Fax, Copy, Ocr, Settings, Application2}},
    {5, "Setting", 1008, {Settings, Email, File, Application1, Fax, Copy, Ocr, Application2}},
}};

// The assignment of button 1..5, or nothing for any other number.
constexpr const ButtonAssignment* buttonAssignment(int button) {
    return button >= 1 && button <= 5 ? &kButtons[button - 1] : nullptr;
}

// The function stored index selects on a button; nothing for an index
// outside 0..7 (compared unsigned, so negative values select nothing).
constexpr std::optional<Function> functionAt(const ButtonAssignment& b, std::uint32_t index) {
    if (index > 7) return std::nullopt;
    return b.list[index];
}

}  // namespace resources
