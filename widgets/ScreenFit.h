#pragma once

#include <QWidget>

#include <functional>

class QPainter;

namespace skin {

// The fixed-size content of a skinned window, painted by `paint` in its own
// coordinates; the window's controls are its children.
class WindowBody final : public QWidget {
  public:
    WindowBody(QSize size, std::function<void(QPainter&)> paint, QWidget* window);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    std::function<void(QPainter&)> paint_;
};

// Puts a skinned window's content, `body` (a fixed-size child of `window`
// that holds every control and paints the skin), into a frameless scroll
// area that fills the window. Where the screen's free area has room the
// window is exactly the body's size and nothing scrolls; on a smaller screen
// (or a larger scale factor) the window takes the free area and the body
// scrolls, so every control stays reachable, also by Tab. Fitted again each
// time the window is shown, on the screen it is shown on.
void fitToScreen(QWidget* window, QWidget* body);

}  // namespace skin
