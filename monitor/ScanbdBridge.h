#pragma once

#include "monitor/ButtonTable.h"

#include <QDBusConnection>
#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>

class QDBusMessage;

namespace monitor {

// The hand-over between scanbd's action script (a system user, no desktop)
// and the monitor of the desktop session, as signals on the system bus:
//   Press(action, device, token)  the script: scanbd's action and device
//   Accepted(token)               a monitor took the press up (counted only
//                                 from root or the user at the seat)
//   Finished(token)               the function has ended; scanbd may reopen
//                                 (counted only from the sender of Accepted)
// Signals on the system bus can come from anyone, so a press counts only
// when its sender runs as root or as scanbd's user.
namespace scanbd {
inline const QString kInterface = QStringLiteral("net.pelorix.HotKey_Q9X3.Monitor");
inline const QString kPath = QStringLiteral("/net/pelorix/HotKey_Q9X3/Monitor");
// scanbd's own name on the system bus: while it is there, scanbd owns the
// scanner and the sensors are left alone.
inline const QString kDaemonService = QStringLiteral("de.kmux.scanbd.server");
}  // namespace scanbd

class ScanbdListener : public QObject {
    Q_OBJECT
  public:
    // allowedUids: besides root, the users whose presses count.
    ScanbdListener(QDBusConnection bus, ButtonTable table, QSet<uint> allowedUids,
                   QObject* parent = nullptr);

    bool start();
    // Only the active desktop session answers when several users are logged
    // in; the default asks logind and says yes when it cannot tell.
    void setSessionCheck(std::function<bool()> active) { sessionActive_ = std::move(active); }
    static bool logindSessionActive(QDBusConnection bus);
    // The uid of the daemon's user, if it exists.
    static QSet<uint> uidsOf(const QString& user);

    void reportAccepted(const QString& token);
    void reportFinished(const QStringList& tokens);

  signals:
    void pressed(int button, const QString& description, const QString& token);

  private slots:
    void onPress(const QDBusMessage& message);

  private:
    void emitSignal(const QString& name, const QString& token);

    QDBusConnection bus_;
    ButtonTable table_;
    QSet<uint> allowedUids_;
    std::function<bool()> sessionActive_;
};

// The script's side: sends Press and waits for Finished. Exit codes of the
// action script: 0 finished, 1 time limit, 2 no desktop session took it up,
// 3 no system bus.
int handOverAndWait(QDBusConnection bus, const QString& action, const QString& device,
                    std::chrono::milliseconds acceptLimit, std::chrono::milliseconds timeLimit);

}  // namespace monitor
