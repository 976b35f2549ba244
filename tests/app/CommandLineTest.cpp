// The command line, parsed before any application object exists, and the
// answers of the real program to --help, --version and a wrong command line.
#include "app/CommandLine.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;
using resources::Function;

// One parse expectation: the arguments after the program name, the action expected and the
// function `--run` should pick, left empty when there is no `--run` or the line is an error.
struct Case {
    QStringList arguments;
    Action action;
    std::optional<Function> run;
};

}  // namespace

// Function names are matched exactly as written, so "Copy" is an error. Both `--run copy` and
// `--run=copy` are accepted. An unknown option, a bare word or a `--run` without a value are
// errors. Qt's own options, such as -platform, -session, -reverse and -style=, give Start rather
// than an error, and they may sit before `--run`.
TEST(CommandLine, ParsesTheOptionsAndPassesQtsOwnOn) {
    const std::vector<Case> cases{
        {{}, Action::Start, std::nullopt},
        {{"--run", "file"}, Action::Start, Function::File},
        {{"--run", "app1"}, Action::Start, Function::Application1},
        {{"--run", "app2"}, Action::Start, Function::Application2},
        {{"--run", "fax"}, Action::Start, Function::Fax},
        {{"--run", "email"}, Action::Start, Function::Email},
        {{"--run=copy"}, Action::Start, Function::Copy},
        {{"--run", "ocr"}, Action::Start, Function::Ocr},
        {{"--run", "settings"}, Action::Start, Function::Settings},
        {{"--run", "Copy"}, Action::Error, std::nullopt},
        {{"--run", "scan"}, Action::Error, std::nullopt},
        {{"--run"}, Action::Error, std::nullopt},
        {{"--help"}, Action::Help, std::nullopt},
        {{"-h"}, Action::Help, std::nullopt},
        {{"--version"}, Action::Version, std::nullopt},
        {{"-v"}, Action::Version, std::nullopt},
        {{"--frobnicate"}, Action::Error, std::nullopt},
        {{"file"}, Action::Error, std::nullopt},
        // Qt's GUI options reach the application object.
        {{"-platform", "offscreen", "--run", "fax"}, Action::Start, Function::Fax},
        {{"-session", "1234abcd", "-reverse"}, Action::Start, std::nullopt},
        {{"-style=Fusion"}, Action::Start, std::nullopt},
    };
    for (const Case& c : cases) {
        // The program name is put first, since parse takes the whole argument list with the
        // program in front.
        const CommandLine line = CommandLine::parse(QStringList{"HotKey_Q9X3"} + c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.action, c.action) << what;
        EXPECT_EQ(line.run, c.run) << what;
        // Error text is set exactly when the action is Error, and it is empty for every other
        // action.
        EXPECT_EQ(line.error.isEmpty(), c.action != Action::Error) << what;
    }
}

// Runs the built program as a separate process and checks its exit code and what it writes to each
// stream.
TEST(CommandLine, TheProgramAnswersWithoutADisplay) {
    struct Expected {
        QStringList arguments;
        int exitCode;
        QString out, err;
    };
    // A wrong command line exits with 2, and its message goes to standard error. Help and version
    // exit with 0 and write only to standard output.
    const std::vector<Expected> cases{
        {{"--version"}, 0, "HotKey_Q9X3 1.0\n", ""},
        {{"--help"}, 0, "--run <FUNCTION>", ""},
        {{"--run", "scan"}, 2, "", "Unknown function 'scan'"},
        {{"stray"}, 2, "", "Try 'HotKey_Q9X3 --help'"},
    };
    for (const Expected& e : cases) {
        QProcess p;
        // With no X or Wayland display and a Qt platform plugin that does not exist, any attempt
        // to bring up a GUI would fail. So these answers must come before a GUI application object
        // is made.
        auto env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "no-such-platform");
        p.setProcessEnvironment(env);
        p.start(HOTKEY_EXECUTABLE, e.arguments);
        // A 30 second limit; the ASSERT ends the test rather than going on with a process that
        // hung.
        ASSERT_TRUE(p.waitForFinished(30000));
        const std::string what = e.arguments.join(' ').toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(p.exitCode(), e.exitCode) << what;
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // An empty expectation means the stream must be wholly empty; otherwise the expected text
        // need only appear somewhere in it.
        if (e.out.isEmpty())
            EXPECT_TRUE(out.isEmpty()) << what << ": " << out.toStdString();
        else
            EXPECT_TRUE(out.contains(e.out)) << what << ": " << out.toStdString();
        if (e.err.isEmpty())
            EXPECT_TRUE(err.isEmpty()) << what << ": " << err.toStdString();
        else
            EXPECT_TRUE(err.contains(e.err)) << what << ": " << err.toStdString();
    }
}
