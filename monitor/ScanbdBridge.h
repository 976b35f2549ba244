#pragma once

#include "monitor/ButtonTable.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>

namespace monitor {

class Monitor;

// The hand-over between scanbd's action script (a system user, no desktop)
// and the monitor of the desktop session, on the system bus. Every session's
// monitor queues for the name kService; the script picks, among the queued
// monitors, those of the user at the seat and calls them:
//   Press(action, device) -> token   taken up (an error: declined)
//   Wait(token)                      returns when the function has ended
//   Hold() -> token                  for a press whose monitor left: Wait
//                                    on it returns when no function runs
// The answers are method replies, which the bus delivers only from the
// connection that was called, and the bus policy (net.pelorix.HotKey_Q9X3
// .Monitor.conf) lets only root and scanbd's user call the monitor.
namespace scanbd {
inline const QString kService = QStringLiteral("net.pelorix.HotKey_Q9X3.Monitor");
inline const QString kInterface = QStringLiteral("net.pelorix.HotKey_Q9X3.Monitor");
inline const QString kPath = QStringLiteral("/net/pelorix/HotKey_Q9X3/Monitor");
inline const QString kDeclined = QStringLiteral("net.pelorix.HotKey_Q9X3.Monitor.Error.Declined");
// scanbd's own name on the system bus: while it is there, scanbd owns the
// scanner and the sensors are left alone.
inline const QString kDaemonService = QStringLiteral("de.kmux.scanbd.server");
}  // namespace scanbd

class ScanbdListener : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.pelorix.HotKey_Q9X3.Monitor")
  public:
    // allowedUids: besides root, the users whose presses count.
    ScanbdListener(QDBusConnection bus, ButtonTable table, QSet<uint> allowedUids,
                   QObject* parent = nullptr);
    ~ScanbdListener() override;

    // Serves the hand-over and queues for its name; false when the bus
    // refuses either (no policy file installed).
    bool start();
    // Hands the presses taken up to core, and answers their waits when it
    // reports them finished.
    void attach(Monitor& core);
    // Only the active desktop session answers when several users are logged
    // in; the default asks logind and says yes when it cannot tell.
    void setSessionCheck(std::function<bool()> active) { sessionActive_ = std::move(active); }
    static bool logindSessionActive(QDBusConnection bus);
    // The uid of the daemon's user, if it exists.
    static QSet<uint> uidsOf(const QString& user);

  public slots:
    Q_SCRIPTABLE QString Press(const QString& action, const QString& device);
    Q_SCRIPTABLE void Wait(const QString& token);
    Q_SCRIPTABLE QString Hold();
    // The functions of these presses have ended.
    void reportFinished(const QStringList& tokens);

  signals:
    void pressed(int button, const QString& description, const QString& token);
    // A Wait call for token is held until its function ends.
    void waiting(const QString& token);

  private:
    QDBusConnection bus_;
    ButtonTable table_;
    QSet<uint> allowedUids_;
    std::function<bool()> sessionActive_;
    bool registered_ = false;
    QSet<QString> running_;                      // taken up, not yet ended
    QHash<QString, QList<QDBusMessage>> waits_;  // Wait calls not yet answered
};

// The script's side: calls the monitor of the user at the seat and waits for
// the end. Should that monitor leave first, another monitor of the session
// that sees the function still running holds the press; without one the
// wait ends at once. Exit codes of the action script: 0 finished, 1 time
// limit, 2 no desktop session took it up, 3 no system bus, 4 the monitor
// left and no other held the press.
int handOverAndWait(QDBusConnection bus, const QString& action, const QString& device,
                    std::chrono::milliseconds acceptLimit, std::chrono::milliseconds timeLimit);

}  // namespace monitor
