/*
 * Starts the application: it reads how the button monitor launched the process, picks the runtime
 * folder and claims the single instance. The first instance goes on to serve the panel. A later
 * instance forwards its request (restore, plus a document action, a function or a button) to the
 * running one and ends, with exitCode_ set on failure. Start() and StartWithoutGui() share
 * claimInstance(). ServePanel() is meaningful only after a claim made this the first instance. It
 * routes incoming requests through PanelRequests and closes the panel on termination signals.
 */
#include "app/CJHotKeyApp.h"

#include "app/CommandLine.h"
#include "app/LaunchButtons.h"
#include "app/PanelRequests.h"
#include "platform/ErrorText.h"
#include "platform/Folders.h"
#include "platform/InstanceClient.h"
#include "platform/LaunchSource.h"
#include "platform/Prompt.h"
#include "platform/RuntimeFolder.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/Trace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QWidget>

#include <cstdio>
#include <utility>

using platform::LaunchTextResult;

CJHotKeyApp::CJHotKeyApp(platform::PromptService& prompts) : prompts_(prompts) {}
CJHotKeyApp::~CJHotKeyApp() = default;

QStringList CJHotKeyApp::readLaunchInformation() {
    QStringList messages;
    const auto information = platform::launchInformation();
    // Without launch information no message is produced and launchButton keeps its value.
    if (!information) return messages;  // started by hand

    const platform::LaunchText device = platform::convertLaunchText(information->deviceDescription);
    if (device.result == LaunchTextResult::Failed)
        messages << QCoreApplication::translate("CJHotKeyApp", " uNICODE ERROR");
    else if (device.result == LaunchTextResult::Replaced)
        messages << QCoreApplication::translate("CJHotKeyApp", "* UNICODE translation error");
    // Only the exact supported device text passes. Any other device clears launchButton and skips
    // the event name, so no button is taken from it.
    if (device.text != QLatin1String(launch::kSupportedDevice.data(),
                                     qsizetype(launch::kSupportedDevice.size()))) {
        messages << QCoreApplication::translate("CJHotKeyApp",
                                                "HotKey_Q9X3 does not support this scanner.");
        launchButton = 0;
        return messages;
    }

    const platform::LaunchText event = platform::convertLaunchText(information->eventName);
    if (event.result == LaunchTextResult::Failed)
        messages << QCoreApplication::translate("CJHotKeyApp", "uNICODE ERROR");
    else if (event.result == LaunchTextResult::Replaced)
        messages << QCoreApplication::translate("CJHotKeyApp", "* UNICODE translation error");
    // A nonzero result means buttonOf recognised the event. Zero leaves launchButton unchanged.
    if (const int button = launch::buttonOf(event.text.toUtf8().toStdString()))
        launchButton = button;
    return messages;
}

void CJHotKeyApp::QueryLaunchInformation() {
    for (const QString& message : readLaunchInformation()) prompts_.showMessage(message);
}

namespace {
// Says once when the runtime folder asked for was passed over for another.
void notePassedOverRuntimeFolder() {
    // Both start paths call this, and std::exchange makes every call after the first return at
    // once, so the note appears at most once.
    static bool noted = false;
    if (std::exchange(noted, true)) return;
    resources::UserText passedOver;
    // path() fills passedOver only when the requested folder was passed over; an empty text means
    // there is nothing to say.
    const std::string chosen = platform::runtime_folder::path(&passedOver);
    if (passedOver.empty()) return;
    const QString note = QCoreApplication::translate("CJHotKeyApp", "%1; using %2 instead")
                             .arg(platform::userText(passedOver), QString::fromLocal8Bit(chosen));
    std::fprintf(stderr, "HotKey_Q9X3: %s\n", qPrintable(note));
    platform::trace(note);
}
}  // namespace

std::optional<CJHotKeyApp::StartResult> CJHotKeyApp::StartWithoutGui() {
    notePassedOverRuntimeFolder();
    // Any launch message, an unsupported device included, defers start-up to Start(), which reads
    // the launch information again and shows the messages in a window.
    if (!readLaunchInformation().isEmpty()) return std::nullopt;
    const auto folder = platform::folders::runtime();
    if (!folder) return std::nullopt;  // Start() says why, in a window
    return claimInstance(*folder);
}

CJHotKeyApp::StartResult CJHotKeyApp::Start() {
    QueryLaunchInformation();
    notePassedOverRuntimeFolder();

    const auto folder = platform::folders::runtime();
    if (!folder) {
        QString why;
        // Called here only to obtain why, the reason the folder cannot be used, for the message.
        platform::folders::ensurePrivateFolder(platform::folders::runtimePath(), &why);
        prompts_.showMessage(
            QCoreApplication::translate(
                "CJHotKeyApp",
                "HotKey_Q9X3 cannot start because its private folder %1 cannot be used. Make sure "
                "the folder belongs to you and that other users cannot open it.")
                .arg(why),
            platform::PromptIcon::Stop);
        exitCode_ = 1;
        return StartResult::Done;
    }
    return claimInstance(*folder);
}

CJHotKeyApp::StartResult CJHotKeyApp::claimInstance(const QString& folder) {
    instance_ = std::make_unique<platform::SingleInstance>(folder);
    // A later instance may wait up to kWaitForFirst for a first instance that is still starting;
    // the callback only traces that wait.
    const auto role = instance_->claim(
        kWaitForFirst, [] { platform::trace(QStringLiteral("waiting for the running instance")); });
    switch (role) {
        case platform::SingleInstance::Role::First:
            return StartResult::RunPanel;
        case platform::SingleInstance::Role::Second:
            forwardToRunningInstance();
            return StartResult::Done;
        // Falls out of the switch to report the error and exit with 1.
        case platform::SingleInstance::Role::Unavailable:
            break;
    }
    // The button press is lost; nobody is there to show it.
    std::fprintf(stderr, "HotKey_Q9X3: %s\n", qPrintable(instance_->errorString()));
    platform::trace(QStringLiteral("gave up: ") + instance_->errorString());
    exitCode_ = 1;
    return StartResult::Done;
}

void CJHotKeyApp::forwardToRunningInstance() {
    // RESTORE always goes first, followed by at most one request, chosen in this order: document
    // action, then --run, then launch button.
    QList<QByteArray> lines{"RESTORE"};
    if (!documentRequest.isEmpty())
        lines << documentRequest;
    else if (runFunction)
        lines << "RUN " + functionName(*runFunction);
    else if (launchButton != 0)
        lines << "BUTTON " + QByteArray::number(launchButton);
    const QList<QByteArray> replies = instance_->request(lines, launch::kReplyTimeout);
    // Each line expects one reply; for example, two lines sent and one reply back count as no
    // answer.
    if (replies.size() < lines.size()) {
        std::fprintf(stderr, "HotKey_Q9X3: %s\n",
                     qPrintable(QCoreApplication::translate(
                         "platform::SingleInstance", "the running instance did not answer")));
        exitCode_ = 1;
    } else if (runFunction && replies.back().startsWith("DROPPED")) {
        // The running panel did not run it and says why.
        const std::string why = platform::instance::droppedWords(replies.back().toStdString());
        std::fprintf(stderr, "HotKey_Q9X3: %s\n", why.c_str());
        exitCode_ = 1;
    }
}

void CJHotKeyApp::ServePanel(QWidget& panel, std::function<void(int)> postButton,
                             std::function<void(resources::Function, Reply)> postRun,
                             std::function<void(const QByteArray&)> postDocument) {
    // instance_ is null when start-up failed before a claim. A later instance would already have
    // returned Done.
    if (!instance_) return;  // Start() did not make this the first instance
    // Held by shared_ptr so that every copy of the listener lambda keeps the same request handler
    // alive for as long as it can be called.
    auto requests = std::make_shared<PanelRequests>(panel, prompts_, std::move(postButton),
                                                    std::move(postRun), std::move(postDocument));
    if (!instance_->listen([requests](const QByteArray& verb, const QList<QByteArray>& arguments,
                                      const platform::SingleInstance::Replier& reply) {
            requests->handle(verb, arguments, reply);
        }))
        std::fprintf(stderr, "HotKey_Q9X3: %s\n", qPrintable(instance_->errorString()));
    else
        platform::trace(QStringLiteral("listening"));

    // Kept in a member so the signal handling lasts as long as the app.
    signals_ = std::make_unique<platform::TerminationSignals>();
    QObject::connect(signals_.get(), &platform::TerminationSignals::terminationRequested, &panel,
                     [&panel](int number) {
                         platform::trace(QStringLiteral("signal %1: closing").arg(number));
                         // Close nested dialogs first, then the panel; whatever
                         // loop still runs ends with the application.
                         for (QWidget* w : QApplication::topLevelWidgets())
                             if (auto* dialog = qobject_cast<QDialog*>(w);
                                 dialog && dialog != &panel && dialog->isVisible())
                                 dialog->reject();
                         if (auto* dialog = qobject_cast<QDialog*>(&panel)) dialog->reject();
                         panel.close();
                         // Ends the event loop with status 0 even if closing was refused.
                         QCoreApplication::exit(0);
                     });
}
