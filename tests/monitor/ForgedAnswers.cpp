// Another user on the system bus who tries to take scanbd's presses in the
// session's place: it takes the monitor's name first and answers every
// press at once, as if the scan had ended, and calls the monitors queued
// behind it. Prints what the bus said, then "ready", and answers until its
// standard input closes; "called" when a press reached it.
//   monitor_forged_answers BUS-ADDRESS

#include "BusPeer.h"
#include "monitor/ScanbdBridge.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QSocketNotifier>

#include <cstdio>

#include <unistd.h>

namespace {

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

class FakeMonitor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.pelorix.HotKey_Q9X3.Monitor")
  public slots:
    Q_SCRIPTABLE QString Press(const QString&, const QString&) {
        say(QStringLiteral("called"));
        return QStringLiteral("forged");
    }
    Q_SCRIPTABLE void Wait(const QString&) {}
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    QDBusConnection bus = busOfArguments(argv, QStringLiteral("forger"));
    if (!bus.isConnected()) return 1;
    FakeMonitor fake;
    bus.registerObject(monitor::scanbd::kPath, &fake, QDBusConnection::ExportScriptableSlots);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> name =
        bus.interface()->registerService(monitor::scanbd::kService,
                                         QDBusConnectionInterface::ReplaceExistingService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    say(QStringLiteral("name: ") + (!name.isValid() ? name.error().name()
                                    : name.value() == QDBusConnectionInterface::ServiceRegistered
                                        ? QStringLiteral("owner")
                                        : QStringLiteral("not owner")));

    // The monitors queued behind, called directly.
    QDBusMessage list = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListQueuedOwners"));
    list << monitor::scanbd::kService;
    const QDBusReply<QStringList> queued = bus.call(list);
    for (const QString& other : queued.value()) {
        if (other == bus.baseService()) continue;
        for (const char* member : {"Press", "Wait"}) {
            QDBusMessage call = QDBusMessage::createMethodCall(other, monitor::scanbd::kPath,
                                                               monitor::scanbd::kInterface, member);
            if (QByteArray(member) == "Press")
                call << QStringLiteral("scan") << QStringLiteral("pelorix:libusb:001:004");
            else
                call << QStringLiteral("forged");
            const QDBusMessage reply = bus.call(call);
            say(QString::fromLatin1(member).toLower() + ": " +
                (reply.type() == QDBusMessage::ErrorMessage ? reply.errorName()
                                                            : QStringLiteral("answered")));
        }
    }
    say(QStringLiteral("ready"));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
    });
    return app.exec();
}

#include "ForgedAnswers.moc"
