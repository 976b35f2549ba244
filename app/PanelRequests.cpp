#include "app/PanelRequests.h"

#include "app/CommandLine.h"
#include "platform/Trace.h"
#include "platform/WindowFinder.h"

#include <QWidget>

const QStringList& PanelRequests::blockingWindowTitles() {
    static const QStringList titles{"CJFile", "CJCopy",         "CJApplication", "CJEmail", "CJFax",
                                    "CJOcr",  "CJApplication1", "CJSetting",     "CJSetAll"};
    return titles;
}

PanelRequests::PanelRequests(QWidget& panel, std::function<void(int)> postButton,
                             std::function<void(resources::Function)> postRun)
    : panel_(panel), postButton_(std::move(postButton)), postRun_(std::move(postRun)) {}

namespace {
// The settings window that stops a handed-over button or function, if any.
QString blockingWindow() {
    for (const QString& title : PanelRequests::blockingWindowTitles())
        if (platform::topLevelWindowExists(title)) return title;
    return {};
}
}  // namespace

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
        if (const QString title = blockingWindow(); !title.isEmpty()) {
            platform::trace(
                QStringLiteral("request BUTTON %1: DROPPED (%2 open)").arg(button).arg(title));
            return "DROPPED";
        }
        platform::trace(QStringLiteral("request BUTTON %1: OK").arg(button));
        postButton_(button);
        return "OK";
    }
    if (verb == "RUN" && postRun_) {
        const auto function = arguments.size() == 1 ? functionNamed(arguments[0]) : std::nullopt;
        if (!function) return "ERR function";
        const QString name = QString::fromLatin1(arguments[0]);
        if (const QString title = blockingWindow(); !title.isEmpty()) {
            platform::trace(QStringLiteral("request RUN %1: DROPPED (%2 open)").arg(name, title));
            return "DROPPED";
        }
        platform::trace(QStringLiteral("request RUN %1: OK").arg(name));
        postRun_(*function);
        return "OK";
    }
    return "ERR unknown request";
}
