#pragma once

#include "resources/FunctionTable.h"

#include <QString>

#include <functional>
#include <optional>

class FunctionHost;

// Runs the function assigned to a hardware button (WM_SCANNER_BUTTON).
// The assignment is read from the "Setting" section for every event, so a
// change applies to the next press. An event that arrives while a
// dispatched function, or one started from the panel, still runs is dropped.
// Every scan it runs is announced to the session's button monitor
// (platform/ScanActivity.h).
class ButtonDispatch {
  public:
    explicit ButtonDispatch(FunctionHost& host);

    void OnScannerButton(int button);
    // A function asked for by name (--run), run as a button set to it would.
    void OnRunRequest(resources::Function function);

    // True while a dispatched function runs.
    bool dispatchBusy() const { return dispatchBusy_; }

    // The function button runs for the stored index, if any.
    static std::optional<resources::Function> functionFor(int button, std::uint32_t index);

  private:
    // Runs function for the event named what, unless one runs already.
    void dispatch(const QString& what, std::optional<resources::Function> function);
    void run(resources::Function function);

    FunctionHost& host_;
    bool dispatchBusy_ = false;
};
