#pragma once

class PanelFactories;

namespace profiles {

struct PageServices;

// Gives the main panel a hidden-page runner for every profile page that the
// program has: a button press or a panel click then creates that page
// hidden, runs its Scan and destroys it. Both arguments must outlive the
// runners.
void registerProfileRunners(PanelFactories& factories, const PageServices& services);

}  // namespace profiles
