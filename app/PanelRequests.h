#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include "resources/FunctionTable.h"

#include <functional>

class QWidget;
namespace platform {
class PromptService;
}

// What a later instance may ask of the running panel (see
// platform/SingleInstance.h for the line format):
//
//   RESTORE      restore the panel if minimised and bring it to the front -> OK
//   BUTTON n     hand over hardware button n (1..5)                       -> OK,
//                or DROPPED while a settings window is open
//   RUN name     run one function as a button set to it would (file, app1,
//                app2, fax, email, copy, ocr, settings)                   -> OK
//                when it starts, or DROPPED WORDS while a settings window is
//                open or a function runs (WORDS: why, percent-encoded UTF-8,
//                for the later instance to print)
//   FINISH       write and hand on the open document of many pages     -> OK
//   DISCARD      discard the open document                               -> OK
//
// A later instance sends RESTORE, then BUTTON with the button that launched
// it, if any, or RUN with the function of its --run. A dropped press is also
// told on the desktop (app/DroppedPress.h).
class PanelRequests {
  public:
    using Reply = std::function<void(const QByteArray& line)>;

    // Top-level windows that stop a handed-over button, in search order.
    static const QStringList& blockingWindowTitles();

    // postButton delivers an accepted button to the panel, postRun an
    // accepted function with the reply that the dispatch gives once it has
    // run or dropped it (both posted, so they are handled after the current
    // request). Without postRun, RUN is not known.
    PanelRequests(QWidget& panel, platform::PromptService& prompts,
                  std::function<void(int button)> postButton,
                  std::function<void(resources::Function, Reply)> postRun = {},
                  std::function<void(const QByteArray& verb)> postDocument = {});

    // Answers one request with reply, now or (RUN) once the dispatch decides.
    void handle(const QByteArray& verb, const QList<QByteArray>& arguments, const Reply& reply);

  private:
    QWidget& panel_;
    platform::PromptService& prompts_;
    std::function<void(int)> postButton_;
    std::function<void(resources::Function, Reply)> postRun_;
    std::function<void(const QByteArray&)> postDocument_;
};
