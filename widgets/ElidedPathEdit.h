#pragma once

#include <QLineEdit>

// A line edit for a path: while it does not have the keyboard focus, a path
// too long for it shows its start and its end with an ellipsis between, so
// the folder a scan goes to stays readable. Typing and text() work on the
// whole path.
class ElidedPathEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit ElidedPathEdit(QWidget* parent = nullptr);

    // The text painted while the field is not being edited.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect textArea() const;
};
