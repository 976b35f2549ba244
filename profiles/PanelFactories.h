#pragma once

// How the main panel reaches the profile pages and the settings hub without
// depending on their classes: the program fills one set at start-up, one
// runner per scan function and one for the hub, and hands it to the panel; a
// function without a runner does nothing when its button is clicked.

#include "profiles/PageServices.h"
#include "resources/FunctionTable.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <utility>

// Runs one profile's Scan on a page that is never shown, created as a child
// of `host`; returns when the scan has finished and the page is gone.
using ProfileRunner = std::function<void(QWidget* host)>;
// Runs the settings hub modally, owned by `owner`; returns when it is closed.
using SettingsHubRunner = std::function<void(QWidget* owner)>;

class PanelFactories {
  public:
    void setProfileRunner(resources::Function function, ProfileRunner runner) {
        runners_[function] = std::move(runner);
    }
    // Empty when nothing is registered for the function.
    const ProfileRunner& profileRunner(resources::Function function) const {
        return runners_[function];
    }

    void setSettingsHub(SettingsHubRunner runner) { hub_ = std::move(runner); }
    const SettingsHubRunner& settingsHub() const { return hub_; }

  private:
    resources::PerFunction<ProfileRunner> runners_;
    SettingsHubRunner hub_;
};

// The usual runner for a page class: `Page(services, parent)` builds and
// initialises the page (it stays hidden, as a child that is never shown),
// `OnScan()` scans with the stored settings; the page is destroyed after.
template <class Page>
ProfileRunner hiddenPageRunner(const profiles::PageServices& services) {
    return [&services](QWidget* host) {
        auto page = std::make_unique<Page>(services, host);
        page->hide();
        page->OnScan();
    };
}
