#pragma once

#include <QWidget>

class QLineEdit;

// The up-down control beside the compression field: its arrows and the
// buddy's arrow keys step the buddy's integer within the range and write it
// back into the buddy as decimal text.
class CUpDown : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 16;

    explicit CUpDown(QWidget* parent = nullptr);

    // Takes room at the right edge of buddy, which shrinks by that much.
    void setBuddy(QLineEdit* buddy);
    QLineEdit* buddy() const { return buddy_; }
    void setRange(int lower, int upper);
    int lower() const { return lower_; }
    int upper() const { return upper_; }
    // Moves the buddy's value by delta steps, clamped to the range.
    void step(int delta);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QLineEdit* buddy_ = nullptr;
    int lower_ = 0;
    int upper_ = 100;
    int position_ = 0;
};
