#pragma once

class QWidget;

namespace profiles {

// Gives the main panel a hidden-page runner for every profile page that the
// program has: a button press or a panel click then creates that page
// hidden, runs its Scan and destroys it. Call once at start-up.
void registerProfileRunners();

}  // namespace profiles
