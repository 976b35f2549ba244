#pragma once

class QWidget;

namespace profiles {

// Gives the main panel a hidden-page runner for every profile page that the
// program has: a button press or a panel click then creates that page
// hidden, runs its Scan and destroys it. Call once at start-up.
void registerProfileRunners();

// Finishes (writes and hands on) or discards the open document of many pages
// on a hidden page of its function, owned by host; says so when none is open.
void endOpenDocument(bool finish, QWidget* host);

}  // namespace profiles
