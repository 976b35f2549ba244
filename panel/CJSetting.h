#pragma once

#include "platform/CRegSettings.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QMouseEvent;

// Moves the top-level window of a borderless window's background, as if its
// caption had been grabbed: the window system's own move where it has one,
// else following the mouse.
class BackgroundDrag {
  public:
    void press(QWidget& w, QMouseEvent* e);
    void move(QWidget& w, QMouseEvent* e);
    void release(QMouseEvent* e);

  private:
    std::optional<QPoint> offset_;
};

// The button-assignment page of the settings hub: one list per scanner
// button over a picture of the scanner, each holding the eight functions in
// that button's own order, so the stored value is the selected position.
// A fifth, hidden list holds the value of button 5. Nothing is stored until
// Apply (SaveAssignment) or Defaults.
class CJSetting : public QWidget {
    Q_OBJECT
  public:
    static constexpr QSize kPageSize{550, 368};

    // prompts: where its messages go; must outlive the page.
    explicit CJSetting(platform::PromptService& prompts, QWidget* parent = nullptr);
    ~CJSetting() override;

    // Fills the lists from the "Setting" section.
    void LoadAssignment();
    // Stores the lists' selections (-1 for a list without one).
    void SaveAssignment();
    // Command 1026: every button back to its factory function, stored at once.
    void OnDefaults();

    // A list by control ID (1050, 1006, 1014, 1007, 1008), or nullptr.
    QComboBox* list(int id) const;
    // The position last loaded or saved for a list; -1 for none.
    int storedIndex(int listId) const;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    struct Slot {
        int listId;
        QComboBox* combo = nullptr;
        int stored = 0;
    };

    void createControls();
    void onPicked(int listId);
    Slot* slot(int listId);
    const Slot* slot(int listId) const;

    platform::PromptService& prompts_;
    CRegSettings reg_;
    // In the order the values are read and written: App, Copy, Email, File, Setting.
    std::array<Slot, 5> slots_;
    QPixmap background_;
    BackgroundDrag drag_;
};
