// logind on a private bus, as far as the scanbd hand-over asks it: UID is
// the user at seat0, and every session is the active one. Prints "ready"
// once it owns logind's name, and serves until it is ended.
//   monitor_fake_logind BUS-ADDRESS UID

#include "BusPeer.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <cstdio>

namespace {

class Logind : public QDBusVirtualObject {
  public:
    explicit Logind(uint seatUser) : seatUser_(seatUser) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString property = message.arguments().value(1).toString();
        QVariant value;
        if (property == "ActiveSession") {
            QDBusArgument session;
            session.beginStructure();
            session << QStringLiteral("1")
                    << QDBusObjectPath("/org/freedesktop/login1/session/_31");
            session.endStructure();
            value = QVariant::fromValue(session);
        } else if (property == "User") {
            QDBusArgument user;
            user.beginStructure();
            user << seatUser_
                 << QDBusObjectPath("/org/freedesktop/login1/user/_" + QString::number(seatUser_));
            user.endStructure();
            value = QVariant::fromValue(user);
        } else if (property == "Active") {
            value = true;
        } else {
            return false;
        }
        return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
    }

  private:
    uint seatUser_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    QDBusConnection bus = busOfArguments(argv, QStringLiteral("logind"));
    Logind logind(QString::fromLocal8Bit(argv[2]).toUInt());
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                   QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.login1")))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
