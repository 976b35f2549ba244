#pragma once

#include "resources/FunctionTable.h"

#include <functional>

class QWidget;

namespace profiles {

// Gives the main panel a hidden-page runner for every profile page that the
// program has: a button press or a panel click then creates that page
// hidden, runs its Scan and destroys it. Call once at start-up.
void registerProfileRunners();

// How Scan next page in a document's window presses its function's button
// (as a press of the scanner's button would run it). Without one, the
// function's runner runs at once.
void setDocumentPressHandler(std::function<void(resources::Function)> press);

}  // namespace profiles
