#include "app/PanelRequests.h"

#include "platform/Trace.h"
#include "platform/WindowFinder.h"

#include <QWidget>

const QStringList& PanelRequests::blockingWindowTitles() {
    static const QStringList titles{"CJFile", "CJCopy",         "CJApplication", "CJEmail", "CJFax",
                                    "CJOcr",  "CJApplication1", "CJSetting",     "CJSetAll"};
    return titles;
}

PanelRequests::PanelRequests(QWidget& panel, std::function<void(int)> postButton)
    : panel_(panel), postButton_(std::move(postButton)) {}

QByteArray PanelRequests::handle(const QByteArray& verb, const QList<QByteArray>& arguments) {
    if (verb == "RESTORE" && arguments.isEmpty()) {
        panel_.setWindowState(panel_.windowState() & ~Qt::WindowMinimized);
        panel_.show();
        panel_.raise();
        panel_.activateWindow();
        platform::trace(QStringLiteral("request RESTORE: OK"));
        return "OK";
    }
    if (verb == "BUTTON") {
        bool ok = false;
        const int button = arguments.size() == 1 ? arguments[0].toInt(&ok) : 0;
        if (!ok || button < 1 || button > 5 || arguments[0] != QByteArray::number(button))
            return "ERR button";
        for (const QString& title : blockingWindowTitles()) {
            if (platform::topLevelWindowExists(title)) {
                platform::trace(
                    QStringLiteral("request BUTTON %1: DROPPED (%2 open)").arg(button).arg(title));
                return "DROPPED";
            }
        }
        platform::trace(QStringLiteral("request BUTTON %1: OK").arg(button));
        postButton_(button);
        return "OK";
    }
    return "ERR unknown request";
}
