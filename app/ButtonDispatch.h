#pragma once

#include "resources/FunctionTable.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class FunctionHost;
namespace platform {
class PromptService;
}

// Runs the function assigned to a hardware button (WM_SCANNER_BUTTON).
// The assignment is read from the "Setting" section for every event, so a
// change applies to the next press. An event that arrives while a
// dispatched function, or one started from the panel, still runs is dropped,
// not queued, and the user is told which function was not run and why
// (app/DroppedPress.h).
// Every scan it runs is announced to the session's button monitor
// (platform/ScanActivity.h).
class ButtonDispatch {
  public:
    // prompts tells about a settings file that cannot be used; it must
    // outlive the dispatch.
    ButtonDispatch(FunctionHost& host, platform::PromptService& prompts);

    void OnScannerButton(int button);
    // The reply to a request: "OK" when its function runs, else a
    // DroppedPress::reply().
    using Answer = std::function<void(const QByteArray& reply)>;
    // A function asked for by name (--run), run as a button set to it would;
    // answer, when given, is called before the function runs.
    void OnRunRequest(resources::Function function, const Answer& answer = {});

    // The function whose document of many pages is open, if any: a press of
    // any other function is then dropped as while one runs.
    using OpenDocument = std::function<std::optional<resources::Function>()>;
    void setOpenDocument(OpenDocument find) { openDocument_ = std::move(find); }

    // True while a dispatched function runs.
    bool dispatchBusy() const { return dispatchBusy_; }

    // The function button runs for the stored index, if any.
    static std::optional<resources::Function> functionFor(int button, std::uint32_t index);
    // The function the button runs as the settings stand now, if any.
    static std::optional<resources::Function> assignedTo(int button,
                                                         platform::PromptService& prompts);

  private:
    // Runs function for the event named what, unless one runs already.
    void dispatch(const QString& what, std::optional<resources::Function> function,
                  const Answer& answer = {});
    void run(resources::Function function);

    FunctionHost& host_;
    platform::PromptService& prompts_;
    OpenDocument openDocument_;
    bool dispatchBusy_ = false;
    std::optional<resources::Function> running_;  // the dispatched function
};
