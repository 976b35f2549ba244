#pragma once

#include "resources/FunctionTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace platform {
class PromptService;
class SingleInstance;
class TerminationSignals;
}  // namespace platform

// The application object: start-up, the launch button and the single
// instance. main() creates one, calls StartWithoutGui() and, when that
// cannot decide without a GUI, Start() once the GUI is up; when this process
// is the first instance it runs the panel and calls ServePanel() for it.
class CJHotKeyApp {
  public:
    // How long a later instance waits for a first one that is still starting.
    static constexpr std::chrono::milliseconds kWaitForFirst{5000};

    // prompts: where its messages go, and those of the requests it serves;
    // it must outlive the app.
    explicit CJHotKeyApp(platform::PromptService& prompts);
    ~CJHotKeyApp();

    // 0, or the hardware button (1..4) that launched this process.
    int launchButton = 0;
    // The function asked for on the command line (--run), if any.
    std::optional<resources::Function> runFunction;
    // "FINISH" or "DISCARD" for the open document (--finish, --discard).
    QByteArray documentRequest;

    // Sets launchButton from the button monitor's launch information,
    // showing the messages of a launch text that does not convert or of an
    // unsupported device.
    void QueryLaunchInformation();

    enum class StartResult {
        RunPanel,  // this is the first instance
        Done,      // a later instance that handed over, or start-up failed
    };
    // Launch information, then single instance; a later instance hands its
    // button (or runFunction) to the running panel here.
    StartResult Start();
    // The same before any GUI exists: nothing when there is a message to
    // show first (then call Start() with the GUI up).
    std::optional<StartResult> StartWithoutGui();
    // The exit status after Start() returned Done.
    int exitCode() const { return exitCode_; }

    // First instance: answers later instances for panel (postButton delivers
    // their buttons, postRun their functions with the reply to give once the
    // function runs or is dropped) and closes it on SIGTERM / SIGINT.
    using Reply = std::function<void(const QByteArray& line)>;
    void ServePanel(QWidget& panel, std::function<void(int button)> postButton,
                    std::function<void(resources::Function, Reply)> postRun = {},
                    std::function<void(const QByteArray&)> postDocument = {});

  private:
    // Sets launchButton; returns the messages to show, in order.
    QStringList readLaunchInformation();
    StartResult claimInstance(const QString& folder);
    void forwardToRunningInstance();

    platform::PromptService& prompts_;
    std::unique_ptr<platform::SingleInstance> instance_;
    std::unique_ptr<platform::TerminationSignals> signals_;
    int exitCode_ = 0;
};
