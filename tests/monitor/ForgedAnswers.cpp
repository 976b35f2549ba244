// Answers a press in a monitor's place, from one connection, as any user on
// the bus could: Accepted and then Finished for the token. Says "sent" and
// stays on the bus until its standard input closes, so that the bus can
// still tell who it is.
//   monitor_forged_answers BUS-ADDRESS TOKEN

#include "monitor/ScanbdBridge.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("forger"));
    if (!bus.isConnected()) return 1;
    for (const char* member : {"Accepted", "Finished"}) {
        QDBusMessage answer = QDBusMessage::createSignal(
            monitor::scanbd::kPath, monitor::scanbd::kInterface, QString::fromLatin1(member));
        answer << QString::fromLocal8Bit(argv[2]);
        if (!bus.send(answer)) return 1;
    }
    // A round trip, so that both have reached the bus.
    if (!bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"))) return 1;
    std::printf("sent\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
