#pragma once

#include "panel/CJSetting.h"
#include "profiles/PanelFactories.h"
#include "resources/FunctionTable.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <functional>
#include <map>

class CSkinButton;
class QPainter;

// One page of the settings hub: its window, a child of the hub, and the
// three routines the hub calls on it directly.
struct HubPage {
    QWidget* widget = nullptr;
    std::function<void()> load;      // fill the controls from the settings section
    std::function<void()> apply;     // command 1027
    std::function<void()> defaults;  // command 1026
};

// Builds a page as a visible child of `hub`, the hub's skinned content.
using HubPageFactory = std::function<HubPage(QWidget* hub)>;

// The profile pages the hub can show, keyed by function. A function without
// a factory gets an empty page area. The button-assignment page needs none.
using HubPages = resources::PerFunction<HubPageFactory>;
// The usual factory for a profile page class: `Page(services, parent)` builds
// and initialises the page, which offers LoadSettings, OnApply and OnDefaults.
template <class Page>
HubPageFactory hubPage(const profiles::PageServices& services) {
    return [&services](QWidget* hub) {
        auto* page = new Page(services, hub);
        return HubPage{page, [page] { page->LoadSettings(); }, [page] { page->OnApply(); },
                       [page] { page->OnDefaults(); }};
    };
}

// The settings hub: a borderless 700 x 460 window with eight page buttons on
// the left, the selected page on the right and Apply, Defaults and Close at
// the bottom (on a screen too small for it, the window scrolls). Pages are built on first use,
// reloaded on every selection and destroyed with the hub; Apply and Defaults act on the page shown.
class CJSetAll : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kPageCount = 8;
    static constexpr QRect kPageRect{144, 36, 550, 368};

    // pages: the profile pages it can show; prompts: where the button page's
    // messages go. Both must outlive the hub.
    CJSetAll(const HubPages& pages, platform::PromptService& prompts, QWidget* owner = nullptr);
    ~CJSetAll() override;

    // Selects page 1..8 (File, Application 1, Application 2, Fax, OCR, Copy,
    // Email, Settings).
    void ShowPage(int page);
    void UpdateSideButtons();
    int currentPage() const { return current_; }

    // The page's window, or nullptr while it does not exist.
    QWidget* page(int page) const;
    // The assignment page, once it exists.
    CJSetting* settingPage() const;
    // A button by control ID, or nullptr.
    CSkinButton* control(int id) const;
    // The side button of page 1..8.
    static int sideButtonId(int page);

    void done(int result) override;

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    void createButtons();
    void onCommand(int id);
    HubPage createPage(int page);
    void chainPage(QWidget* page);
    // Apply, Defaults, Close follow after in the focus chain.
    void chainBottomRow(QWidget* after);
    // The background picture and the words written on it.
    void paintSkin(QPainter& p);
    void destroyPages();

    QPixmap background_;
    QWidget* body_ = nullptr;  // the skin and every control, scrolled on a small screen
    std::map<int, CSkinButton*> controls_;
    const HubPages& factories_;
    platform::PromptService& prompts_;
    std::array<HubPage, kPageCount> pages_;
    int current_ = 1;
    BackgroundDrag drag_;
};

// Makes the panel's settings button, and a button event assigned to
// Settings, open the hub, with every profile page the program has. The
// arguments must outlive the panel.
void registerSettingsHub(PanelFactories& factories, HubPages& pages,
                         const profiles::PageServices& services);
