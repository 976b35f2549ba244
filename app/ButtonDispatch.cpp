/*
 * Turns a hardware button event or a run request into one function run at a time. The button's
 * function index is read from the settings for each event and mapped through the resources table.
 * dispatch() drops the request when a function already runs, or when a document of another
 * function is open, and it answers the requester before running. While the function runs,
 * dispatchBusy_ and running_ hold it, and run() brackets scans with the session monitor's start
 * and end calls.
 */
#include "app/ButtonDispatch.h"

#include "app/DroppedPress.h"
#include "panel/FunctionHost.h"
#include "platform/CRegSettings.h"
#include "platform/ScanActivity.h"
#include "platform/Trace.h"
#include "platform/WindowFinder.h"

#include <QString>

#include <array>

namespace {

// The stored index of the button's function, from the "Setting" section
// (0, the factory choice, when none is stored).
std::uint32_t storedIndex(const resources::ButtonAssignment& assignment,
                          platform::PromptService& prompts) {
    const auto text = [](std::string_view view) {
        return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
    };
    CRegSettings reg(prompts);
    // CRegSettings gets prompts so it can tell the user about a settings store it cannot use.
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3",
             text(resources::kSettingSection));
    std::uint32_t index = 0;
    // The last argument is the default, so a missing value leaves the factory index 0.
    reg.ReadDword(text(assignment.valueName), index, 0);
    reg.Close();
    return index;
}

QString nameOf(resources::Function f) {
    const auto& cls = resources::info(f).dialogClass;
    return QString::fromUtf8(cls.data(), static_cast<qsizetype>(cls.size()));
}

}  // namespace

ButtonDispatch::ButtonDispatch(FunctionHost& host, platform::PromptService& prompts)
    : host_(host), prompts_(prompts) {}

std::optional<resources::Function> ButtonDispatch::functionFor(int button, std::uint32_t index) {
    const resources::ButtonAssignment* assignment = resources::buttonAssignment(button);
    if (!assignment) return std::nullopt;
    // Whether an index maps to a function is up to resources::functionAt; an empty result makes
    // dispatch trace "nothing" and run nothing.
    return resources::functionAt(*assignment, index);
}

std::optional<resources::Function> ButtonDispatch::assignedTo(int button,
                                                              platform::PromptService& prompts) {
    const resources::ButtonAssignment* assignment = resources::buttonAssignment(button);
    if (!assignment) return std::nullopt;
    return resources::functionAt(*assignment, storedIndex(*assignment, prompts));
}

void ButtonDispatch::OnScannerButton(int button) {
    dispatch(QString::number(button), assignedTo(button, prompts_));
}

void ButtonDispatch::OnRunRequest(resources::Function function, const Answer& answer) {
    dispatch(QStringLiteral("run"), function, answer);
}

void ButtonDispatch::dispatch(const QString& what, std::optional<resources::Function> function,
                              const Answer& answer) {
    // host_.isFunctionRunning() covers functions started from the panel. dispatchBusy_ covers any
    // event that reaches dispatch while run() is still inside RunFunction.
    if (dispatchBusy_ || host_.isFunctionRunning()) {
        platform::trace(QStringLiteral("dispatch %1: dropped, a function runs").arg(what));
        // A press that would have run nothing drops nothing worth a word.
        if (!function) {
            if (answer) answer("DROPPED");
            return;
        }
        const DroppedPress dropped = DroppedPress::whileRunning(
            *function, dispatchBusy_ ? running_ : host_.runningFunction());
        dropped.notify(prompts_);
        if (answer) answer(dropped.reply());
        return;
    }
    if (function && openDocument_) {
        // The open document's own function passes this check, so pressing it again adds a page.
        if (const auto open = openDocument_(); open && *open != *function) {
            platform::trace(QStringLiteral("dispatch %1: dropped, a document of %2 is open")
                                .arg(what, nameOf(*open)));
            const DroppedPress dropped = DroppedPress::whileDocumentOpen(*function, *open);
            dropped.notify(prompts_);
            if (answer) answer(dropped.reply());
            return;
        }
    }
    // The answer goes out before run(), which returns only when the function has ended, so the
    // requester is not kept waiting for the whole scan.
    if (answer) answer("OK");
    dispatchBusy_ = true;
    running_ = function;
    // Cleared however the function ends.
    struct Clear {
        ButtonDispatch& dispatch;
        ~Clear() {
            dispatch.dispatchBusy_ = false;
            dispatch.running_.reset();
        }
    } clear{*this};

    if (!function) {
        platform::trace(QStringLiteral("dispatch %1: nothing").arg(what));
        return;
    }
    platform::trace(QStringLiteral("dispatch %1: %2").arg(what, nameOf(*function)));
    run(*function);
    platform::trace(QStringLiteral("dispatch %1 ended").arg(what));
}

void ButtonDispatch::run(resources::Function function) {
    if (function == resources::Function::Settings) {
        // An existing settings window, found by its dialog class name, makes the press do nothing
        // rather than open a second one. Settings never reaches the scan monitor calls.
        if (platform::topLevelWindowExists(nameOf(function))) return;
        host_.OpenSettingsHub();
        return;
    }
    // The session's button monitor lets go of the scanner for the scan and
    // holds further presses until it ends.
    platform::ScanActivity::dispatchStarted();
    // Pairs dispatchStarted() with dispatchEnded() even when RunFunction throws.
    struct End {
        ~End() { platform::ScanActivity::dispatchEnded(); }
    } end;
    host_.RunFunction(function);
}
