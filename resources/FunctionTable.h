#pragma once

// The eight functions a scanner button or a panel button can run, and the
// per-button lists that map a stored index to a function. Plain data, shared
// by the dispatch, the panel and the button-assignment page.

#include "resources/ResourceIds.h"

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
    {Function::File, QT_TRANSLATE_NOOP("Function", "File"), panel::File, "CJFile", dlg::File,
     "File"},
    {Function::Application1, QT_TRANSLATE_NOOP("Function", "App 1"), panel::Application1,
     "CJApplication", dlg::Application, "Application"},
    {Function::Application2, QT_TRANSLATE_NOOP("Function", "App 2"), panel::Application2,
     "CJApplication1", dlg::Application1, "Application1"},
    {Function::Fax, QT_TRANSLATE_NOOP("Function", "Fax"), panel::Fax, "CJFax", dlg::Fax, "Fax"},
    {Function::Email, QT_TRANSLATE_NOOP("Function", "Email"), panel::Email, "CJEmail", dlg::Email,
     "Email"},
    {Function::Copy, QT_TRANSLATE_NOOP("Function", "Copy"), panel::Copy, "CJCopy", dlg::Copy,
     "Copy"},
    {Function::Ocr, QT_TRANSLATE_NOOP("Function", "OCR"), panel::Ocr, "CJOcr", dlg::Ocr, "Ocr"},
    {Function::Settings, QT_TRANSLATE_NOOP("Function", "Settings"), panel::Settings, "CJSetAll",
     dlg::SetAll, ""},
}};

constexpr const FunctionInfo& info(Function f) {
    return kFunctions[static_cast<int>(f)];
}

constexpr std::optional<Function> functionForPanelCommand(int command) {
    for (const auto& f : kFunctions)
        if (f.panelCommand == command) return f.function;
    return std::nullopt;
}

// One value for each function, looked up by the function.
template <class T>
class PerFunction {
  public:
    T& operator[](Function f) { return values_[static_cast<std::size_t>(f)]; }
    const T& operator[](Function f) const { return values_[static_cast<std::size_t>(f)]; }

  private:
    std::array<T, kFunctions.size()> values_{};
};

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
// clang-format off
inline constexpr std::array<ButtonAssignment, 5> kButtons{{
    {1, "File",    setting::ListScan,    {File, Application1, Fax, Email, Copy, Ocr, Settings, Application2}},
    {2, "Copy",    setting::ListCopy,    {Copy, File, Application1, Fax, Email, Ocr, Settings, Application2}},
    {3, "App",     setting::ListOcr,     {Ocr, File, Fax, Email, Copy, Application1, Settings, Application2}},
    {4, "Email",   setting::ListEmail,   {Email, File, Application1, Fax, Copy, Ocr, Settings, Application2}},
    {5, "Setting", setting::ListSetting, {Settings, Email, File, Application1, Fax, Copy, Ocr, Application2}},
}};
// clang-format on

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
