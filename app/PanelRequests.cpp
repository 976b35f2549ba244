/*
 * Answers the line requests of a later instance against the running panel. handle picks the verb,
 * checks its arguments, and either replies at once or hands the work on through the callbacks
 * given at construction. A top-level window whose title is in blockingWindowTitles drops BUTTON
 * and RUN before anything is posted, and the desktop is told through DroppedPress. RUN is the one
 * request answered later: its reply goes to postRun_. Verbs whose callback was not given, and
 * RESTORE with arguments, get the unknown-request error.
 */
#include "app/PanelRequests.h"

#include "app/ButtonDispatch.h"
#include "app/CommandLine.h"
#include "app/DroppedPress.h"
#include "platform/Trace.h"
#include "platform/WindowFinder.h"

#include <QWidget>

const QStringList& PanelRequests::blockingWindowTitles() {
    static const QStringList titles{"CJFile", "CJCopy",         "CJApplication", "CJEmail", "CJFax",
                                    "CJOcr",  "CJApplication1", "CJSetting",     "CJSetAll"};
    return titles;
}

PanelRequests::PanelRequests(QWidget& panel, platform::PromptService& prompts,
                             std::function<void(int)> postButton,
                             std::function<void(resources::Function, Reply)> postRun,
                             std::function<void(const QByteArray&)> postDocument)
    : panel_(panel),
      prompts_(prompts),
      postButton_(std::move(postButton)),
      postRun_(std::move(postRun)),
      postDocument_(std::move(postDocument)) {}

namespace {
// The settings window that stops a handed-over button or function, if any.
QString blockingWindow() {
    // The first title found, in list order, is the one reported; the empty string means no
    // blocking window is open.
    for (const QString& title : PanelRequests::blockingWindowTitles())
        if (platform::topLevelWindowExists(title)) return title;
    return {};
}
}  // namespace

void PanelRequests::handle(const QByteArray& verb, const QList<QByteArray>& arguments,
                           const Reply& reply) {
    if (verb == "RESTORE" && arguments.isEmpty()) {
        panel_.setWindowState(panel_.windowState() & ~Qt::WindowMinimized);
        panel_.show();
        panel_.raise();
        panel_.activateWindow();
        platform::trace(QStringLiteral("request RESTORE: OK"));
        return reply("OK");
    }
    if (verb == "BUTTON") {
        bool ok = false;
        const int button = arguments.size() == 1 ? arguments[0].toInt(&ok) : 0;
        // The argument must be in its plain decimal form: "03" parses to 3 but differs from
        // QByteArray::number(3), which is "3", so it is rejected.
        if (!ok || button < 1 || button > 5 || arguments[0] != QByteArray::number(button))
            return reply("ERR button");
        if (const QString title = blockingWindow(); !title.isEmpty()) {
            platform::trace(
                QStringLiteral("request BUTTON %1: DROPPED (%2 open)").arg(button).arg(title));
            // A button with no function assigned is dropped without a notification, and the reply
            // stays a bare DROPPED with no words, unlike RUN's.
            if (const auto function = ButtonDispatch::assignedTo(button, prompts_))
                DroppedPress::whileSettingsOpen(*function).notify(prompts_);
            return reply("DROPPED");
        }
        platform::trace(QStringLiteral("request BUTTON %1: OK").arg(button));
        postButton_(button);
        return reply("OK");
    }
    if (verb == "RUN" && postRun_) {
        const auto function = arguments.size() == 1 ? functionNamed(arguments[0]) : std::nullopt;
        if (!function) return reply("ERR function");
        const QString name = QString::fromLatin1(arguments[0]);
        if (const QString title = blockingWindow(); !title.isEmpty()) {
            platform::trace(QStringLiteral("request RUN %1: DROPPED (%2 open)").arg(name, title));
            const DroppedPress dropped = DroppedPress::whileSettingsOpen(*function);
            dropped.notify(prompts_);
            return reply(dropped.reply());
        }
        platform::trace(QStringLiteral("request RUN %1: accepted").arg(name));
        // No reply is sent here: postRun_ keeps reply and answers through it once the dispatch has
        // run or dropped the function.
        postRun_(*function, reply);
        return;
    }
    if ((verb == "FINISH" || verb == "DISCARD") && arguments.isEmpty() && postDocument_) {
        platform::trace(QStringLiteral("request %1: OK").arg(QString::fromLatin1(verb)));
        postDocument_(verb);
        return reply("OK");
    }
    reply("ERR unknown request");
}
