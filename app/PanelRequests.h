#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

class QWidget;

// What a later instance may ask of the running panel (see
// platform/SingleInstance.h for the line format):
//
//   RESTORE      restore the panel if minimised and bring it to the front -> OK
//   BUTTON n     hand over hardware button n (1..5)                       -> OK,
//                or DROPPED while a settings window is open
//
// A later instance sends RESTORE, then BUTTON with the button that launched
// it, if any.
class PanelRequests {
  public:
    // Top-level windows that stop a handed-over button, in search order.
    static const QStringList& blockingWindowTitles();

    // postButton delivers an accepted button to the panel (posted, so it is
    // handled after the current request).
    PanelRequests(QWidget& panel, std::function<void(int button)> postButton);

    // The reply line for one request.
    QByteArray handle(const QByteArray& verb, const QList<QByteArray>& arguments);

  private:
    QWidget& panel_;
    std::function<void(int)> postButton_;
};
