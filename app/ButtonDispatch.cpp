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

struct StoredAssignment {
    std::uint32_t app = 0, copy = 0, email = 0, file = 0, setting = 0;

    std::uint32_t forButton(int button) const {
        switch (button) {
            case 1:
                return file;
            case 2:
                return copy;
            case 3:
                return app;
            case 4:
                return email;
            default:
                return setting;
        }
    }
};

StoredAssignment readAssignment() {
    StoredAssignment a;
    CRegSettings reg;
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3",
             QString::fromUtf8(resources::kSettingSection.data(),
                               static_cast<qsizetype>(resources::kSettingSection.size())));
    reg.ReadDword("App", a.app, 0);
    reg.ReadDword("Copy", a.copy, 0);
    reg.ReadDword("Email", a.email, 0);
    reg.ReadDword("File", a.file, 0);
    reg.ReadDword("Setting", a.setting, 0);
    reg.Close();
    return a;
}

QString nameOf(resources::Function f) {
    const auto& cls = resources::info(f).dialogClass;
    return QString::fromUtf8(cls.data(), static_cast<qsizetype>(cls.size()));
}

}  // namespace

ButtonDispatch::ButtonDispatch(FunctionHost& host) : host_(host) {}

std::optional<resources::Function> ButtonDispatch::functionFor(int button, std::uint32_t index) {
    const resources::ButtonAssignment* assignment = resources::buttonAssignment(button);
    if (!assignment) return std::nullopt;
    return resources::functionAt(*assignment, index);
}

std::optional<resources::Function> ButtonDispatch::assignedTo(int button) {
    return functionFor(button, readAssignment().forButton(button));
}

void ButtonDispatch::OnScannerButton(int button) {
    dispatch(QString::number(button), assignedTo(button));
}

void ButtonDispatch::OnRunRequest(resources::Function function, const Answer& answer) {
    dispatch(QStringLiteral("run"), function, answer);
}

void ButtonDispatch::dispatch(const QString& what, std::optional<resources::Function> function,
                              const Answer& answer) {
    if (dispatchBusy_ || host_.isFunctionRunning()) {
        platform::trace(QStringLiteral("dispatch %1: dropped, a function runs").arg(what));
        // A press that would have run nothing drops nothing worth a word.
        if (!function) {
            if (answer) answer("DROPPED");
            return;
        }
        const DroppedPress dropped = DroppedPress::whileRunning(
            *function, dispatchBusy_ ? running_ : host_.runningFunction());
        dropped.notify();
        if (answer) answer(dropped.reply());
        return;
    }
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
        if (platform::topLevelWindowExists(nameOf(function))) return;
        host_.OpenSettingsHub();
        return;
    }
    // The session's button monitor lets go of the scanner for the scan and
    // holds further presses until it ends.
    platform::ScanActivity::dispatchStarted();
    struct End {
        ~End() { platform::ScanActivity::dispatchEnded(); }
    } end;
    host_.RunFunction(function);
}
