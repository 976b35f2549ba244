#pragma once

#include "platform/ScanActivity.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <optional>

namespace monitor {

// Turns button presses into starts of the program, one at a time: the
// program is started with the launch variables of the button, and the
// session counts as busy until the program has run the function to its end
// (or has not taken the press up within the start window).
class Monitor : public QObject {
    Q_OBJECT
  public:
    struct Options {
        QString program;  // path of HotKey_Q9X3
        std::chrono::milliseconds startWindow{15000};
        std::chrono::milliseconds checkInterval{200};
    };

    Monitor(Options options, const platform::ScanActivity& activity, QObject* parent = nullptr);

    // A press from any source; token names a scanbd hand-over that waits for
    // the end (empty for the sensors). True when it started the program.
    // While busy the press is dropped, and its hand-over waits for the end
    // of the running function.
    bool press(int button, const QString& description, const QString& token = {});

    bool busy() const;
    // Where the program is looked for: next to the monitor, else on PATH.
    static QString defaultProgram();

  signals:
    // Emitted before the program starts: whoever holds the scanner lets go.
    void launching(int button);
    void launched(int button);
    // The busy time is over; the waiting hand-overs may return.
    void finished(const QStringList& tokens);

  private:
    void check();

    struct Launch {
        std::uint64_t generationBefore = 0;
        bool started = false;
        QDeadlineTimer startDeadline;
    };

    Options options_;
    const platform::ScanActivity& activity_;
    std::optional<Launch> launch_;
    QStringList waiting_;
    QTimer checkTimer_;
};

}  // namespace monitor
