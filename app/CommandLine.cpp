/*
 * Parses the command line with QCommandLineParser into one CommandLine action plus an optional
 * function or document request, and maps function names to and from the Function enum through the
 * launch name table. Qt's own GUI options are registered but hidden, so they parse without error
 * and stay in argv for the application object. answer() prints help, version or error text under a
 * temporary QCoreApplication and returns the exit status.
 */
#include "app/CommandLine.h"

#include "app/LaunchButtons.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <string_view>

namespace {

using resources::Function;

// Function values double as indexes into kFunctionNames: functionNamed casts an index to Function
// and functionName indexes by it, so both tables must have the same length.
static_assert(launch::kFunctionNames.size() == resources::kFunctions.size());

QString tr(const char* text) {
    return QCoreApplication::translate("CommandLine", text);
}

// Built anew wherever it is needed, in parse() and for help text, so the options carry the same
// descriptions each time.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            tr("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               tr("Show version information and exit.")};
    QCommandLineOption run{
        QStringLiteral("run"),
        tr("Run a function as if its scanner button were pressed (through the panel if it is "
           "running): file, app1, app2, fax, email, copy, ocr or settings."),
        QStringLiteral("FUNCTION")};
    QCommandLineOption finish{QStringLiteral("finish"),
                              tr("Finishes the open document of many pages: writes it and hands "
                                 "it on as its function does.")};
    QCommandLineOption discard{QStringLiteral("discard"),
                               tr("Discards the open document of many pages and its pages.")};

    Parser() {
        parser.setApplicationDescription(tr("Button utility for the Pelorix Q9X3 scanner."));
        // Lets Qt's single-dash options such as -platform or -style parse as long options instead
        // of as bundles of single letters.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version, run, finish, discard});
        // Qt's own GUI options, taken by the application object later.
        for (const char* name :
             {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
              "qwindowicon", "qwindowtitle", "session", "style", "stylesheet", "display",
              "geometry", "name", "title", "visual", "ncols", "cmap"}) {
            QCommandLineOption option(QString::fromLatin1(name), QString(),
                                      QStringLiteral("value"));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
        // These are plain switches and take no value.
        for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
            QCommandLineOption option(QString::fromLatin1(name));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }
};

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    // argv[0] is included because QCommandLineParser::parse treats the first argument as the
    // program name.
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

}  // namespace

std::optional<Function> functionNamed(const QByteArray& name) {
    const std::string_view wanted(name.constData(), static_cast<size_t>(name.size()));
    // A negative index means the name is not in the table.
    const int i = launch::functionIndex(wanted);
    if (i < 0) return std::nullopt;
    return static_cast<Function>(i);
}

QByteArray functionName(Function function) {
    const auto i = static_cast<size_t>(function);
    // Any value outside the table gives an empty name.
    if (i >= launch::kFunctionNames.size()) return {};
    return QByteArray(launch::kFunctionNames[i].data(),
                      qsizetype(launch::kFunctionNames[i].size()));
}

CommandLine CommandLine::parse(const QStringList& arguments) {
    Parser p;
    CommandLine line;
    // The checks run in a fixed order: parse error, stray argument, help, version, then
    // conflicting options. For example, "--help --run nonsense" gives Help, because the run name
    // is never checked.
    if (!p.parser.parse(arguments)) {
        line.action = Action::Error;
        line.error = p.parser.errorText();
    } else if (!p.parser.positionalArguments().isEmpty()) {
        line.action = Action::Error;
        line.error = tr("Unexpected argument '%1'.").arg(p.parser.positionalArguments().first());
    } else if (p.parser.isSet(p.help)) {
        line.action = Action::Help;
    } else if (p.parser.isSet(p.version)) {
        line.action = Action::Version;
    } else if (int(p.parser.isSet(p.run)) + p.parser.isSet(p.finish) + p.parser.isSet(p.discard) >
               1) {
        line.action = Action::Error;
        line.error = tr("Only one of --run, --finish and --discard can be given.");
    } else if (p.parser.isSet(p.finish) || p.parser.isSet(p.discard)) {
        // action stays Start, so the document request goes to the running instance.
        line.document = p.parser.isSet(p.finish) ? "FINISH" : "DISCARD";
    } else if (p.parser.isSet(p.run)) {
        const QString name = p.parser.value(p.run);
        line.run = functionNamed(name.toUtf8());
        if (!line.run) {
            line.action = Action::Error;
            line.error = tr("Unknown function '%1' for --run; one of: file, app1, app2, fax, "
                            "email, copy, ocr, settings.")
                             .arg(name);
        }
    }
    return line;
}

CommandLine CommandLine::parse(int argc, char** argv) {
    return parse(argumentsOf(argc, argv));
}

int CommandLine::answer(int argc, char** argv) const {
    // An application object must exist here for the parser and for translation.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("HotKey_Q9X3"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HOTKEY_VERSION));
    switch (action) {
        case Action::Help: {
            Parser p;
            std::fputs(qPrintable(p.parser.helpText()), stdout);
            return 0;
        }
        case Action::Version:
            std::printf("HotKey_Q9X3 %s\n", HOTKEY_VERSION);
            return 0;
        case Action::Error:
            std::fprintf(stderr, "HotKey_Q9X3: %s\n%s\n", qPrintable(error),
                         qPrintable(tr("Try 'HotKey_Q9X3 --help' for more information.")));
            return 2;
        case Action::Start:
            // Start prints nothing; the caller goes on to start normally.
            break;
    }
    return 0;
}
