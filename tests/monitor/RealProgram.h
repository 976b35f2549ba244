#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The real HotKey_Q9X3 as the button routes start it: a wrapper script that
// notes each start's pid (to end them all afterwards) and runs the program
// with a trace file, so a test sees what it dispatched and every message it
// would have shown. Arguments given to the wrapper reach the program.
class RealProgram {
  public:
    // withTestEnvironment: the wrapper also sets this test's folders,
    // stubs and scanner, for routes that start it with a bare environment.
    explicit RealProgram(bool withTestEnvironment = false);
    ~RealProgram();  // ends every start of the program

    QString wrapper() const { return wrapper_; }
    QString traceFile() const { return trace_; }

    QStringList outputs() const;  // the files in the default output folder
    QStringList trace() const;    // the trace lines without their pids
    // "dispatch N: ..." lines: a press the panel took (ran, dropped or found
    // nothing for), without the lines of functions that ended.
    QStringList dispatched() const {
        return trace().filter(QRegularExpression(QStringLiteral("^dispatch \\S+: ")));
    }
    QStringList messages() const { return trace().filter(QStringLiteral("message ")); }

  private:
    QString wrapper_, trace_, pids_;
};
