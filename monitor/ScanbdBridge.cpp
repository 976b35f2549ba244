#include "monitor/ScanbdBridge.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>
#include <QtDebug>

#include <optional>

#include <pwd.h>
#include <unistd.h>

namespace monitor {

ScanbdListener::ScanbdListener(QDBusConnection bus, ButtonTable table, QSet<uint> allowedUids,
                               QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      table_(std::move(table)),
      allowedUids_(std::move(allowedUids)) {
    allowedUids_.insert(0);
    sessionActive_ = [bus = bus_] { return logindSessionActive(bus); };
}

bool ScanbdListener::start() {
    return bus_.connect(QString(), scanbd::kPath, scanbd::kInterface, QStringLiteral("Press"), this,
                        SLOT(onPress(QDBusMessage)));
}

QSet<uint> ScanbdListener::uidsOf(const QString& user) {
    if (user.isEmpty()) return {};
    const QByteArray name = user.toLocal8Bit();
    struct passwd* pw = ::getpwnam(name.constData());
    if (!pw) return {};
    return {static_cast<uint>(pw->pw_uid)};
}

bool ScanbdListener::logindSessionActive(QDBusConnection bus) {
    QDBusInterface session(QStringLiteral("org.freedesktop.login1"),
                           QStringLiteral("/org/freedesktop/login1/session/auto"),
                           QStringLiteral("org.freedesktop.DBus.Properties"), bus);
    if (!session.isValid()) return true;
    QDBusReply<QDBusVariant> active =
        session.call(QStringLiteral("Get"), QStringLiteral("org.freedesktop.login1.Session"),
                     QStringLiteral("Active"));
    return !active.isValid() || active.value().variant().toBool();
}

void ScanbdListener::onPress(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() != 3) return;
    const QString action = args[0].toString();
    const QString token = args[2].toString();

    // Ask the bus who sent it; a sender already gone cannot be vouched for.
    QDBusReply<uint> uid = bus_.interface()->serviceUid(message.service());
    if (!uid.isValid() || !allowedUids_.contains(uid.value())) {
        qInfo("hotkey-monitor: press from uid %d ignored",
              uid.isValid() ? static_cast<int>(uid.value()) : -1);
        return;
    }
    if (!sessionActive_()) return;
    const int button = table_.buttonFor(action);
    reportAccepted(token);
    if (button == 0) {  // not one of ours: nothing to wait for
        reportFinished({token});
        return;
    }
    emit pressed(button, kDeviceDescription, token);
}

void ScanbdListener::emitSignal(const QString& name, const QString& token) {
    QDBusMessage signal = QDBusMessage::createSignal(scanbd::kPath, scanbd::kInterface, name);
    signal << token;
    bus_.send(signal);
}

void ScanbdListener::reportAccepted(const QString& token) {
    if (!token.isEmpty()) emitSignal(QStringLiteral("Accepted"), token);
}

void ScanbdListener::reportFinished(const QStringList& tokens) {
    for (const QString& token : tokens)
        if (!token.isEmpty()) emitSignal(QStringLiteral("Finished"), token);
}

namespace {
// Collects the monitor's answers for one token. Anyone on the bus can see
// the token, so only a monitor of the session's own user may take the press
// up, and the end counts only from the monitor that took it up.
class Waiter : public QObject {
    Q_OBJECT
  public:
    Waiter(QDBusConnection bus, QString token, QSet<uint> answerers)
        : bus_(std::move(bus)), token_(std::move(token)), answerers_(std::move(answerers)) {}
    bool accepted() const { return !monitor_.isEmpty(); }
    bool finished = false;
  signals:
    void changed();
  public slots:
    void onAccepted(const QString& token, const QDBusMessage& message) {
        if (token != token_ || accepted()) return;
        // Ask the bus who sent it; a sender already gone cannot be vouched for.
        QDBusReply<uint> uid = bus_.interface()->serviceUid(message.service());
        if (!uid.isValid() || !answerers_.contains(uid.value())) {
            ignored(message, uid.isValid() ? static_cast<int>(uid.value()) : -1);
            return;
        }
        monitor_ = message.service();
        emit changed();
    }
    void onFinished(const QString& token, const QDBusMessage& message) {
        if (token != token_) return;
        if (!accepted() || message.service() != monitor_) {
            ignored(message, -1);
            return;
        }
        finished = true;
        emit changed();
    }

  private:
    static void ignored(const QDBusMessage& message, int uid) {
        qWarning("hotkey-monitor: %s from %s (uid %d) ignored", qPrintable(message.member()),
                 qPrintable(message.service()), uid);
    }

    QDBusConnection bus_;
    QString token_;
    QSet<uint> answerers_;
    QString monitor_;  // unique bus name of the monitor that took it up
};

// The user of the session in front of the scanner, as logind tells it.
std::optional<uint> activeSessionUser(const QDBusConnection& bus) {
    const QString service = QStringLiteral("org.freedesktop.login1");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    QDBusInterface seat(service, QStringLiteral("/org/freedesktop/login1/seat/seat0"), properties,
                        bus);
    QDBusReply<QDBusVariant> active =
        seat.call(QStringLiteral("Get"), QStringLiteral("org.freedesktop.login1.Seat"),
                  QStringLiteral("ActiveSession"));
    if (!active.isValid()) return std::nullopt;
    QString id;
    QDBusObjectPath sessionPath;
    const QDBusArgument sessionArg = active.value().variant().value<QDBusArgument>();
    sessionArg.beginStructure();
    sessionArg >> id >> sessionPath;
    sessionArg.endStructure();
    if (id.isEmpty()) return std::nullopt;  // nobody at the seat

    QDBusInterface session(service, sessionPath.path(), properties, bus);
    QDBusReply<QDBusVariant> user =
        session.call(QStringLiteral("Get"), QStringLiteral("org.freedesktop.login1.Session"),
                     QStringLiteral("User"));
    if (!user.isValid()) return std::nullopt;
    uint uid = 0;
    QDBusObjectPath userPath;
    const QDBusArgument userArg = user.value().variant().value<QDBusArgument>();
    userArg.beginStructure();
    userArg >> uid >> userPath;
    userArg.endStructure();
    return uid;
}
}  // namespace

int handOverAndWait(QDBusConnection bus, const QString& action, const QString& device,
                    std::chrono::milliseconds acceptLimit, std::chrono::milliseconds timeLimit) {
    if (!bus.isConnected()) return 3;
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Root, and the user at the seat if logind can tell.
    QSet<uint> answerers{0};
    if (const auto user = activeSessionUser(bus)) answerers.insert(*user);
    Waiter waiter(bus, token, answerers);
    // Listen before sending, so that no answer can pass unseen.
    bus.connect(QString(), scanbd::kPath, scanbd::kInterface, QStringLiteral("Accepted"), &waiter,
                SLOT(onAccepted(QString, QDBusMessage)));
    bus.connect(QString(), scanbd::kPath, scanbd::kInterface, QStringLiteral("Finished"), &waiter,
                SLOT(onFinished(QString, QDBusMessage)));
    // Make sure the match rules are in place before the press goes out.
    bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));

    QDBusMessage press =
        QDBusMessage::createSignal(scanbd::kPath, scanbd::kInterface, QStringLiteral("Press"));
    press << action << device << token;
    if (!bus.send(press)) return 3;

    QEventLoop loop;
    QTimer acceptTimer, limitTimer;
    acceptTimer.setSingleShot(true);
    limitTimer.setSingleShot(true);
    int result = 1;
    QObject::connect(&waiter, &Waiter::changed, &loop, [&] {
        if (waiter.finished) {
            result = 0;
            loop.quit();
        }
    });
    QObject::connect(&acceptTimer, &QTimer::timeout, &loop, [&] {
        if (!waiter.accepted()) {
            result = 2;
            loop.quit();
        }
    });
    QObject::connect(&limitTimer, &QTimer::timeout, &loop, [&] {
        result = 1;
        loop.quit();
    });
    acceptTimer.start(acceptLimit);
    limitTimer.start(timeLimit);
    if (!waiter.finished) loop.exec();
    if (waiter.finished) result = 0;
    return result;
}

}  // namespace monitor

#include "ScanbdBridge.moc"
