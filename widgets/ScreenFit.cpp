#include "widgets/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace skin {

namespace {

QScreen* screenOf(const QWidget* window) {
    if (window->isVisible() || window->testAttribute(Qt::WA_WState_Created))
        return window->screen();
    // Not yet on a screen: the one its planned place lies on.
    if (QScreen* s = QGuiApplication::screenAt(window->geometry().center())) return s;
    return QGuiApplication::primaryScreen();
}

void fit(QWidget* window, const QWidget* body) {
    const QScreen* screen = screenOf(window);
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    const QSize size = body->size().boundedTo(free.size());
    window->setFixedSize(size);
    // Keep the window's place where it can, inside the free area where it must.
    QRect placed(window->pos(), size);
    if (placed.right() > free.right()) placed.moveRight(free.right());
    if (placed.bottom() > free.bottom()) placed.moveBottom(free.bottom());
    if (placed.left() < free.left()) placed.moveLeft(free.left());
    if (placed.top() < free.top()) placed.moveTop(free.top());
    if (placed.topLeft() != window->pos()) window->move(placed.topLeft());
}

class Refit final : public QObject {
  public:
    Refit(QWidget* window, QWidget* body) : QObject(window), body_(body) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show) fit(static_cast<QWidget*>(watched), body_);
        return false;
    }

  private:
    QWidget* body_;
};

}  // namespace

WindowBody::WindowBody(QSize size, std::function<void(QPainter&)> paint, QWidget* window)
    : QWidget(window), paint_(std::move(paint)) {
    setFixedSize(size);
}

void WindowBody::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (paint_) paint_(p);
}

void fitToScreen(QWidget* window, QWidget* body) {
    auto* area = new QScrollArea(window);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);  // the controls keep the Tab order to themselves
    area->setWidget(body);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    // Whatever takes the focus comes into view, the way Tab brings it there.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        QObject::connect(app, &QApplication::focusChanged, area,
                         [area, body](QWidget*, QWidget* now) {
                             if (now && body->isAncestorOf(now)) area->ensureWidgetVisible(now);
                         });
    new Refit(window, body);
    fit(window, body);
}

}  // namespace skin
