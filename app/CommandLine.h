#pragma once

#include "resources/FunctionTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The program's command line:
//   HotKey_Q9X3 [--run FUNCTION | --finish | --discard] | --help | --version
// plus the options Qt's GUI takes for itself (-platform, -style, -session,
// ...), which are passed on to it. Parsed before any application object
// exists, so that a later instance can hand over without starting a GUI.
struct CommandLine {
    enum class Action { Start, Help, Version, Error };
    Action action = Action::Start;
    std::optional<resources::Function> run;  // --run FUNCTION
    // "FINISH" (--finish) or "DISCARD" (--discard): what to do with the open
    // document; empty for neither.
    QByteArray document;
    QString error;  // for Action::Error

    static CommandLine parse(const QStringList& arguments);
    static CommandLine parse(int argc, char** argv);

    // Help, Version, Error: prints the text (errors on stderr) and returns
    // the exit status (0, or 2 for an error).
    int answer(int argc, char** argv) const;
};

// The names --run and the RUN request take: file, app1, app2, fax, email,
// copy, ocr, settings.
std::optional<resources::Function> functionNamed(const QByteArray& name);
QByteArray functionName(resources::Function function);
