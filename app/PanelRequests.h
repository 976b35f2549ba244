#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include "resources/FunctionTable.h"

#include <functional>

class QWidget;

// What a later instance may ask of the running panel (see
// platform/SingleInstance.h for the line format):
//
//   RESTORE      restore the panel if minimised and bring it to the front -> OK
//   BUTTON n     hand over hardware button n (1..5)                       -> OK,
//                or DROPPED while a settings window is open
//   RUN name     run one function as a button set to it would (file, app1,
//                app2, fax, email, copy, ocr, settings)                   -> OK,
//                or DROPPED while a settings window is open
//
// A later instance sends RESTORE, then BUTTON with the button that launched
// it, if any, or RUN with the function of its --run.
class PanelRequests {
  public:
    // Top-level windows that stop a handed-over button, in search order.
    static const QStringList& blockingWindowTitles();

    // postButton delivers an accepted button to the panel, postRun an
    // accepted function (both posted, so they are handled after the current
    // request). Without postRun, RUN is not known.
    PanelRequests(QWidget& panel, std::function<void(int button)> postButton,
                  std::function<void(resources::Function)> postRun = {});

    // The reply line for one request.
    QByteArray handle(const QByteArray& verb, const QList<QByteArray>& arguments);

  private:
    QWidget& panel_;
    std::function<void(int)> postButton_;
    std::function<void(resources::Function)> postRun_;
};
