#include "acquisition/PageMemory.h"
#include "app/ButtonDispatch.h"
#include "app/CJHotKeyApp.h"
#include "app/CommandLine.h"
#include "panel/CJSetAll.h"
#include "panel/CJSmartPanel.h"
#include "platform/QtPrompt.h"
#include "platform/Trace.h"
#include "profiles/ProfileRunners.h"
#include "resources/Translations.h"

#include <QApplication>

int main(int argc, char** argv) {
    const CommandLine command = CommandLine::parse(argc, argv);
    if (command.action != CommandLine::Action::Start) return command.answer(argc, argv);

    // Messages and file choices go to the person at the desktop.
    platform::QtPromptService dialogs;
    platform::PromptService::setInstance(&dialogs);

    acquisition::pagememory::shareOneHeap();
    // A later instance hands its button over before any GUI starts.
    CJHotKeyApp app;
    app.runFunction = command.run;
    app.documentRequest = command.document;
    const auto early = app.StartWithoutGui();
    if (early == CJHotKeyApp::StartResult::Done) return app.exitCode();

    QApplication qapp(argc, argv);
    resources::installTranslations();
    QGuiApplication::setDesktopFileName(QStringLiteral("net.pelorix.HotKey_Q9X3"));
    platform::installTracePromptIfEnabled();
    if (!early && app.Start() != CJHotKeyApp::StartResult::RunPanel) return app.exitCode();

    profiles::registerProfileRunners();
    registerSettingsHub();
    // --run takes the place of a launch button.
    CJSmartPanel panel(app.runFunction ? 0 : app.launchButton);
    ButtonDispatch dispatch(panel);
    panel.setScannerButtonHandler([&dispatch](int button) { dispatch.OnScannerButton(button); });
    auto postRun = [&panel, &dispatch](resources::Function function,
                                       const CJHotKeyApp::Reply& reply) {
        QMetaObject::invokeMethod(
            &panel, [&dispatch, function, reply] { dispatch.OnRunRequest(function, reply); },
            Qt::QueuedConnection);
    };
    auto postDocument = [&panel](const QByteArray& verb) {
        QMetaObject::invokeMethod(
            &panel, [&panel, verb] { profiles::endOpenDocument(verb == "FINISH", &panel); },
            Qt::QueuedConnection);
    };
    app.ServePanel(
        panel, [&panel](int button) { panel.postScannerButton(button); }, postRun, postDocument);
    // The panel comes up first, then runs the function asked for.
    if (app.runFunction) postRun(*app.runFunction, {});
    if (!app.documentRequest.isEmpty()) postDocument(app.documentRequest);
    panel.exec();
    return 0;
}
