#pragma once

#include "resources/FunctionTable.h"

#include <optional>

// What the button dispatch asks of the main panel.
class FunctionHost {
  public:
    virtual ~FunctionHost() = default;
    // Runs a profile with its stored settings; returns when it has finished.
    virtual void RunFunction(resources::Function function) = 0;
    // Opens the settings hub modally; returns when the user closes it.
    virtual void OpenSettingsHub() = 0;
    // True while a function started by a click on the panel runs.
    virtual bool isFunctionRunning() const = 0;
    // That function, when known.
    virtual std::optional<resources::Function> runningFunction() const { return std::nullopt; }
};
