#include "acquisition/PageMemory.h"
#include "acquisition/ScanTypes.h"
#include "app/ButtonDispatch.h"
#include "app/CJHotKeyApp.h"
#include "app/CommandLine.h"
#include "app/DroppedPress.h"
#include "delivery/QtPrintSystem.h"
#include "panel/CJSetAll.h"
#include "panel/CJSmartPanel.h"
#include "platform/QtPrompt.h"
#include "platform/Trace.h"
#include "profiles/OpenDocument.h"
#include "profiles/PageServices.h"
#include "profiles/PanelFactories.h"
#include "profiles/ProfileRunners.h"
#include "resources/Translations.h"

#include <QApplication>

int main(int argc, char** argv) {
    const CommandLine command = CommandLine::parse(argc, argv);
    if (command.action != CommandLine::Action::Start) return command.answer(argc, argv);

    // Messages and file choices go to the person at the desktop; with the
    // test builds' trace on, the trace answers them instead.
    platform::QtPromptService dialogs;
    platform::PromptService* const traced = platform::tracePromptIfEnabled();
    platform::PromptService& prompts = traced ? *traced : dialogs;

    acquisition::pagememory::shareOneHeap();
    // A later instance hands its button over before any GUI starts.
    CJHotKeyApp app(prompts);
    app.runFunction = command.run;
    app.documentRequest = command.document;
    const auto early = app.StartWithoutGui();
    if (early == CJHotKeyApp::StartResult::Done) return app.exitCode();
    // The first instance starts the worker of its first scan now, while the
    // window is built: the press that started the program, and the first
    // press to a panel just started, find it ready as every later one does.
    if (early) acquisition::prepareScanWorker();

    QApplication qapp(argc, argv);
    resources::installTranslations();
    QGuiApplication::setDesktopFileName(QStringLiteral("net.pelorix.HotKey_Q9X3"));
    if (!early) {
        if (app.Start() != CJHotKeyApp::StartResult::RunPanel) return app.exitCode();
        acquisition::prepareScanWorker();
    }

    // What the pages and the panel use, built here and handed down.
    delivery::QtPrintSystem printers;
    profiles::PageServices pageServices{.prompts = prompts, .printers = printers};
    PanelFactories factories;
    HubPages hubPages;
    profiles::registerProfileRunners(factories, pageServices);
    registerSettingsHub(factories, hubPages, pageServices);
    // --run takes the place of a launch button.
    CJSmartPanel panel(factories, prompts, app.runFunction ? 0 : app.launchButton);
    ButtonDispatch dispatch(panel, prompts);
    // While a document of many pages is open, only its function's presses
    // run: they add pages.
    const auto openDocument = [&prompts]() -> std::optional<resources::Function> {
        const auto open = profiles::findOpenDocument(prompts);
        return open ? std::optional(open->function) : std::nullopt;
    };
    dispatch.setOpenDocument(openDocument);
    panel.setFunctionGate([openDocument, &prompts](resources::Function function) {
        const auto open = openDocument();
        if (!open || *open == function) return true;
        platform::trace(QStringLiteral("click dropped, a document is open"));
        DroppedPress::whileDocumentOpen(function, *open).notify(prompts);
        return false;
    });
    panel.setScannerButtonHandler([&dispatch](int button) { dispatch.OnScannerButton(button); });
    auto postRun = [&panel, &dispatch](resources::Function function,
                                       const CJHotKeyApp::Reply& reply) {
        QMetaObject::invokeMethod(
            &panel, [&dispatch, function, reply] { dispatch.OnRunRequest(function, reply); },
            Qt::QueuedConnection);
    };
    // Scan next page in a document's window is one more press of its function.
    pageServices.documentPress = [&postRun](resources::Function function) {
        postRun(function, {});
    };
    auto postDocument = [&panel, &pageServices](const QByteArray& verb) {
        QMetaObject::invokeMethod(
            &panel,
            [&panel, &pageServices, verb] {
                profiles::endOpenDocument(verb == "FINISH", pageServices, &panel);
            },
            Qt::QueuedConnection);
    };
    app.ServePanel(
        panel, [&panel](int button) { panel.postScannerButton(button); }, postRun, postDocument);
    // The panel comes up first, then runs the function asked for.
    if (app.runFunction) postRun(*app.runFunction, {});
    if (!app.documentRequest.isEmpty()) postDocument(app.documentRequest);
    // A document left open by an earlier run (ended or killed) is offered
    // for finishing; a press's start only says that it waits, and the press
    // runs as it would (its own function's press adds a page).
    if (app.documentRequest.isEmpty()) {
        const bool byPress = app.runFunction || app.launchButton != 0;
        QMetaObject::invokeMethod(
            &panel,
            [&panel, &pageServices, byPress] {
                if (byPress)
                    profiles::noteWaitingDocument(pageServices.prompts);
                else
                    profiles::offerWaitingDocument(pageServices, &panel);
            },
            Qt::QueuedConnection);
    }
    panel.exec();
    return 0;
}
