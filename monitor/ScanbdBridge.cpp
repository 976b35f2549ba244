/*
 * Connects scanbd's action script, which runs as a system user with no desktop, to the monitor
 * running in a desktop session, over the system bus. ScanbdListener is the monitor's side. It
 * exports Press, Hold and Wait, accepts callers whose uid is root or the daemon's user, and turns
 * a mapped action into a pressed signal for Monitor carrying a fresh token. It then holds each
 * Wait call as a delayed reply until Monitor reports that token finished. running_ and waits_ are
 * the state shared by Press/Hold, Wait and reportFinished. start must succeed before any call can
 * arrive, and attach links the listener to the Monitor. handOverAndWait is the script's side: it
 * orders the queued monitors and drives Press, Wait and, if needed, Hold.
 */
#include "monitor/ScanbdBridge.h"

#include "monitor/Monitor.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>
#include <QUuid>
#include <QtDebug>

#include <algorithm>
#include <climits>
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
    // Root is added unconditionally, so even when uidsOf found no daemon user (empty set) root's
    // calls are still accepted.
    allowedUids_.insert(0);
    // The default check captures its own copy of the connection; setSessionCheck can replace it at
    // any time before a Press arrives.
    sessionActive_ = [bus = bus_] { return logindSessionActive(bus); };
}

ScanbdListener::~ScanbdListener() {
    // Waits left unanswered: their scans may still run.
    if (!registered_ || !bus_.isConnected()) return;
    bus_.interface()->unregisterService(scanbd::kService);
    bus_.unregisterObject(scanbd::kPath);
}

bool ScanbdListener::start() {
    // ExportScriptableSlots puts only the Q_SCRIPTABLE slots (Press, Wait, Hold) on the bus;
    // reportFinished stays local.
    if (!bus_.registerObject(scanbd::kPath, this, QDBusConnection::ExportScriptableSlots))
        return false;
    // Set before the name request, so the destructor also undoes the export when the name is
    // refused below.
    registered_ = true;
    // Queued behind whoever holds the name: the script asks every monitor in
    // the queue, so a name taken first by someone else blocks nothing.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> name =
        bus_.interface()->registerService(scanbd::kService, QDBusConnectionInterface::QueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    // An invalid reply is the bus refusing the name; the warning names the policy file to install,
    // and main then drops the listener.
    if (!name.isValid()) {
        qWarning("%s", qPrintable(QCoreApplication::translate(
                                      "hotkey-monitor",
                                      "hotkey-monitor: the system bus refuses the name %1 (%2). "
                                      "Install %1.conf in the bus's policy folder "
                                      "(/usr/share/dbus-1/system.d).")
                                      .arg(scanbd::kService, name.error().message())));
        return false;
    }
    return true;
}

void ScanbdListener::attach(Monitor& core) {
    // The connection uses core as its context object, so it is removed if core is destroyed first.
    connect(this, &ScanbdListener::pressed, &core,
            [&core](int button, const QString& description, const QString& token) {
                core.press(button, description, token);
            });
    // Monitor::finished carries the tokens whose functions ended; reportFinished answers their
    // waits.
    connect(&core, &Monitor::finished, this, &ScanbdListener::reportFinished);
}

QSet<uint> ScanbdListener::uidsOf(const QString& user) {
    // An empty or unknown user name yields an empty set, leaving root as the only allowed caller.
    if (user.isEmpty()) return {};
    const QByteArray name = user.toLocal8Bit();
    struct passwd* pw = ::getpwnam(name.constData());
    if (!pw) return {};
    // getpwnam's result is read at once, before any other passwd call can overwrite it.
    return {static_cast<uint>(pw->pw_uid)};
}

bool ScanbdListener::logindSessionActive(QDBusConnection bus) {
    // The path "auto" asks logind for the session of the calling process itself.
    QDBusInterface session(QStringLiteral("org.freedesktop.login1"),
                           QStringLiteral("/org/freedesktop/login1/session/auto"),
                           QStringLiteral("org.freedesktop.DBus.Properties"), bus);
    // Without logind the session counts as active, so a single-user system is never declined.
    if (!session.isValid()) return true;
    QDBusReply<QDBusVariant> active =
        session.call(QStringLiteral("Get"), QStringLiteral("org.freedesktop.login1.Session"),
                     QStringLiteral("Active"));
    // Only an explicit Active=false declines; a failed property read counts as active.
    return !active.isValid() || active.value().variant().toBool();
}

QString ScanbdListener::Press(const QString& action, const QString&) {
    // The bus policy lets only root and scanbd's user call; a bus without
    // it must not let anyone else start the program.
    const QDBusReply<uint> uid = bus_.interface()->serviceUid(message().service());
    if (!uid.isValid() || !allowedUids_.contains(uid.value())) {
        qInfo("%s", qPrintable(QCoreApplication::translate(
                                   "hotkey-monitor", "hotkey-monitor: press from uid %1 ignored")
                                   .arg(uid.isValid() ? static_cast<int>(uid.value()) : -1)));
        // After sendErrorReply the slot's return value is discarded; the client sees kDeclined and
        // moves on to its next monitor.
        sendErrorReply(scanbd::kDeclined, QStringLiteral("not scanbd's user"));
        return {};
    }
    if (!sessionActive_()) {
        // With several users logged in, each monitor behind a locked or switched-away session
        // declines, so only the session in front answers.
        sendErrorReply(scanbd::kDeclined, QStringLiteral("not the active desktop session"));
        return {};
    }
    // A random UUID without braces, e.g. 36 characters, so tokens from different presses never
    // collide.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const int button = table_.buttonFor(action);
    // For an action the table does not map, buttonFor gives 0. The token is still returned but
    // never enters running_, so the client's Wait on it returns at once.
    if (button != 0) {  // else not one of ours: nothing to wait for
        running_.insert(token);
        emit pressed(button, kDeviceDescription, token);
    }
    return token;
}

// Hold checks the caller's uid but not the session, and records a token whatever runs.
QString ScanbdListener::Hold() {
    const QDBusReply<uint> uid = bus_.interface()->serviceUid(message().service());
    if (!uid.isValid() || !allowedUids_.contains(uid.value())) {
        sendErrorReply(scanbd::kDeclined, QStringLiteral("not scanbd's user"));
        return {};
    }
    // No button: the token waits for the end of whatever function runs, and
    // ends at once when none does.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    running_.insert(token);
    emit pressed(0, kDeviceDescription, token);
    return token;
}

// The device argument of Press is not used; Wait is matched only by token.
void ScanbdListener::Wait(const QString& token) {
    // A token that is unknown or already finished gets an immediate empty reply.
    if (!running_.contains(token)) return;  // ended already
    // Tells Qt D-Bus not to reply when the slot returns; the stored message is answered later by
    // reportFinished.
    setDelayedReply(true);
    // Several Wait calls on one token are all kept and all answered together.
    waits_[token] << message();
    emit waiting(token);
}

// Tokens not known here are ignored: take returns an empty list for them.
void ScanbdListener::reportFinished(const QStringList& tokens) {
    for (const QString& token : tokens) {
        running_.remove(token);
        // An empty method return is all the client needs: any ReplyMessage ends its waitOn loop.
        for (const QDBusMessage& wait : waits_.take(token)) bus_.send(wait.createReply());
    }
}

namespace {

// The user of the session in front of the scanner, as logind tells it.
std::optional<uint> activeSessionUser(const QDBusConnection& bus) {
    // Reads seat0's ActiveSession, a (so) struct of session id and object path.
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
    // A struct inside a variant arrives as a QDBusArgument and must be demarshalled by hand, in
    // the order of its fields.
    const QDBusArgument sessionArg = active.value().variant().value<QDBusArgument>();
    sessionArg.beginStructure();
    sessionArg >> id >> sessionPath;
    sessionArg.endStructure();
    // An empty id is how logind reports no active session on the seat.
    if (id.isEmpty()) return std::nullopt;  // nobody at the seat

    QDBusInterface session(service, sessionPath.path(), properties, bus);
    // The session's User property is a (uo) struct: uid, then the user's object path, which is
    // read only to consume the struct.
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

// The monitors to ask, by their unique names (which are never reused, so
// the one checked is the one called): those of the user at the seat, then
// root's. Without logind only root's count, so the button fails safe.
QStringList monitorsToAsk(const QDBusConnection& bus) {
    // Asks the bus daemon for every unique name that owns or queues for kService.
    QDBusMessage list = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListQueuedOwners"));
    list << scanbd::kService;
    const QDBusReply<QStringList> queued = bus.call(list);
    if (!queued.isValid()) {
        qWarning("%s", qPrintable(QCoreApplication::translate(
                           "hotkey-monitor",
                           "hotkey-monitor: no desktop session's monitor is on the "
                           "system bus")));
        // An empty list makes handOverAndWait return 2.
        return {};
    }
    // Asked once per list: every monitor is compared with the same seat user.
    const std::optional<uint> seatUser = activeSessionUser(bus);
    QStringList seats, roots;
    for (const QString& name : queued.value()) {
        const QDBusReply<uint> uid = bus.interface()->serviceUid(name);
        // A name that left between the listing and this query is skipped.
        if (!uid.isValid()) continue;
        // Example: seat user 1000, queued names of uids 1000, 0 and 1001 give [uid 1000's,
        // root's]; the third is only logged. A seat user that is root puts root's monitors in the
        // first group.
        if (seatUser && uid.value() == *seatUser)
            seats << name;
        else if (uid.value() == 0)
            roots << name;
        else
            qWarning("%s", qPrintable(QCoreApplication::translate(
                                          "hotkey-monitor",
                                          "hotkey-monitor: the monitor %1 of uid %2 is not "
                                          "the seat's; not asked")
                                          .arg(name)
                                          .arg(uid.value())));
    }
    // The seat user's monitors are asked before root's.
    return seats + roots;
}

int remainingMs(const QDeadlineTimer& deadline) {
    // remainingTime is 0 once expired and -1 for a timer that never expires. The clamp turns these
    // into 1 and INT_MAX, because a timeout of -1 would select the bus's default timeout instead.
    // For example, 2.5 s left gives 2500.
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, INT_MAX));
}

}  // namespace

namespace {

// Calls Wait(token) on monitor until it answers, the time is up or the
// monitor has left the bus. True when it answered.
bool waitOn(QDBusConnection& bus, const QString& monitor, const QString& token,
            const QDeadlineTimer& endBy) {
    while (!endBy.hasExpired()) {
        QDBusMessage wait = QDBusMessage::createMethodCall(
            monitor, scanbd::kPath, scanbd::kInterface, QStringLiteral("Wait"));
        wait << token;
        // A call that times out or fails while the monitor is still on the bus is simply made
        // again until endBy expires.
        const QDBusMessage ended = bus.call(wait, QDBus::Block, remainingMs(endBy));
        if (ended.type() == QDBusMessage::ReplyMessage) return true;
        // A failed query reads as false, which is treated the same as the monitor having left.
        if (!bus.interface()->isServiceRegistered(monitor).value()) {
            qWarning("%s", qPrintable(QCoreApplication::translate(
                                          "hotkey-monitor",
                                          "hotkey-monitor: the monitor %1 left before the end of "
                                          "the scan (%2)")
                                          .arg(monitor, ended.errorMessage())));
            return false;
        }
    }
    return false;
}

}  // namespace

int handOverAndWait(QDBusConnection bus, const QString& action, const QString& device,
                    std::chrono::milliseconds acceptLimit, std::chrono::milliseconds timeLimit) {
    // Exit code 3: no system bus.
    if (!bus.isConnected()) return 3;
    // Both deadlines start now. acceptBy bounds how long the script keeps offering the press;
    // endBy bounds the whole run, including all waits.
    const QDeadlineTimer acceptBy(acceptLimit), endBy(timeLimit);
    for (const QString& monitor : monitorsToAsk(bus)) {
        // Once the accept limit has passed, no further monitor is offered the press and the result
        // is 2.
        if (acceptBy.hasExpired()) break;
        QDBusMessage press = QDBusMessage::createMethodCall(
            monitor, scanbd::kPath, scanbd::kInterface, QStringLiteral("Press"));
        press << action << device;
        const QDBusMessage taken = bus.call(press, QDBus::Block, remainingMs(acceptBy));
        if (taken.type() != QDBusMessage::ReplyMessage) {
            // AccessDenied comes from the bus policy, not from the monitor. kDeclined is the
            // normal refusal (wrong uid or inactive session) and is not logged. In every error
            // case the next monitor is tried.
            if (taken.errorName() == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
                qWarning("%s", qPrintable(QCoreApplication::translate(
                                              "hotkey-monitor",
                                              "hotkey-monitor: the system bus lets only root and "
                                              "the users named in %1.conf hand presses "
                                              "over (%2)")
                                              .arg(scanbd::kService, taken.errorMessage())));
            else if (taken.errorName() != scanbd::kDeclined)
                qWarning("%s", qPrintable(QCoreApplication::translate(
                                              "hotkey-monitor",
                                              "hotkey-monitor: the monitor %1 did not take the "
                                              "press: %2")
                                              .arg(monitor, taken.errorMessage())));
            continue;
        }
        // Logs and yields exit code 1; shared by both waiting paths below.
        const auto timedOut = [&action] {
            qWarning("%s",
                     qPrintable(QCoreApplication::translate(
                                    "hotkey-monitor",
                                    "hotkey-monitor: the function of %1 has not ended in time")
                                    .arg(action)));
            return 1;
        };
        // Only the monitor called can answer: the bus delivers no other reply.
        if (waitOn(bus, monitor, taken.arguments().value(0).toString(), endBy)) return 0;
        // waitOn returned false: either the time is up, or else the monitor has left the bus.
        if (endBy.hasExpired()) return timedOut();
        // The monitor left: another one of the session that sees the
        // program's function still running holds the press in its place.
        for (const QString& other : monitorsToAsk(bus)) {
            QDBusMessage hold = QDBusMessage::createMethodCall(
                other, scanbd::kPath, scanbd::kInterface, QStringLiteral("Hold"));
            const QDBusMessage held = bus.call(hold, QDBus::Block, remainingMs(endBy));
            if (held.type() != QDBusMessage::ReplyMessage) continue;
            if (waitOn(bus, other, held.arguments().value(0).toString(), endBy)) return 0;
            if (endBy.hasExpired()) return timedOut();
        }
        qWarning("%s", qPrintable(QCoreApplication::translate(
                                      "hotkey-monitor",
                                      "hotkey-monitor: no monitor holds the press of %1 any more")
                                      .arg(action)));
        // Exit code 4: the press was taken, but its monitor left and none would hold it.
        return 4;
    }
    // Exit code 2: nobody queued, every monitor declined or failed, or the accept limit ran out.
    return 2;
}

}  // namespace monitor
