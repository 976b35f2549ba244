// The hand-over side of a desktop session's monitor, run as the desktop
// user: prints "pressed BUTTON" for each press it takes up and "waiting" for
// each Wait call it holds, and ends the functions of all presses so far for
// each "finish" line on its standard input. Prints "ready" once it is on the
// bus.
//   monitor_session_listener BUS-ADDRESS

#include "BusPeer.h"
#include "monitor/ScanbdBridge.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    QDBusConnection bus = busOfArguments(argv, QStringLiteral("session"));
    if (!bus.isConnected()) return 1;
    monitor::ScanbdListener listener(bus, monitor::ButtonTable::defaults(),
                                     monitor::ScanbdListener::uidsOf(QStringLiteral("saned")));
    QStringList tokens;
    QObject::connect(&listener, &monitor::ScanbdListener::pressed, &app,
                     [&](int button, const QString&, const QString& token) {
                         tokens << token;
                         std::printf("pressed %d\n", button);
                         std::fflush(stdout);
                     });
    QObject::connect(&listener, &monitor::ScanbdListener::waiting, &app, [] {
        std::printf("waiting\n");
        std::fflush(stdout);
    });
    if (!listener.start()) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            app.quit();
            return;
        }
        listener.reportFinished(std::exchange(tokens, {}));
    });
    return app.exec();
}
