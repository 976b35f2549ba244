#include "app/ButtonDispatch.h"
#include "app/CJHotKeyApp.h"
#include "panel/CJSetAll.h"
#include "panel/CJSmartPanel.h"
#include "platform/Trace.h"
#include "profiles/ProfileRunners.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    platform::installTracePromptIfEnabled();

    CJHotKeyApp app;
    if (app.Start() != CJHotKeyApp::StartResult::RunPanel) return app.exitCode();

    profiles::registerProfileRunners();
    registerSettingsHub();
    CJSmartPanel panel(app.launchButton);
    ButtonDispatch dispatch(panel);
    panel.setScannerButtonHandler([&dispatch](int button) { dispatch.OnScannerButton(button); });
    app.ServePanel(panel, [&panel](int button) { panel.postScannerButton(button); });
    panel.exec();
    return 0;
}
