#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace platform {

// One running instance per user, and a way for later processes to talk to it.
//
// The first process takes an exclusive lock on "instance.lock" in the
// private runtime folder (released by the system when the process ends, even
// when it is killed) and listens on "instance.socket" beside it. A later
// process finds the lock taken and connects instead.
//
// Protocol: ASCII lines ending in '\n', at most kMaxLine bytes each:
//   request  = VERB *(' ' ARGUMENT)       VERB in capitals
//   reply    = "OK" | "DROPPED" [' ' WORDS] | "ERR " reason
// where WORDS say why, in UTF-8, percent-encoded (instance::droppedWords()).
// Every request gets exactly one reply line, in order. Requests the program
// knows are listed where they are handled (app/PanelRequests.h). An unknown
// verb, or a line with bytes outside printable ASCII or with empty words, is
// answered "ERR ..." and does nothing. A line of kMaxLine bytes or more
// closes the connection without a reply. Each line must be complete within
// kLineTimeout of the connection or of the line before (bytes that trickle
// in do not extend it); a connection that misses it while no reply is
// outstanding is closed. Of at most kMaxConnections connections, a new one
// takes the place of the oldest that waits for no reply, so slow clients
// cannot keep a launcher out.
// New requests may be added freely; a handler may reply later (the replier
// stays valid while the connection lives), which lets a request wait for an
// event.
class SingleInstance final : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMaxLine = 256;
    static constexpr std::chrono::milliseconds kLineTimeout{2000};
    static constexpr int kMaxConnections = 16;

    enum class Role {
        First,        // holds the lock; call listen()
        Second,       // connected to the running instance; call request()
        Unavailable,  // no lock and no running instance answered in time
    };

    // folder: the private runtime folder (platform::folders::runtime()).
    explicit SingleInstance(QString folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or connects to the instance that holds it. A process
    // that holds the lock but does not listen yet (it is still starting) is
    // waited for, up to wait; waiting is called once when that begins. When
    // the holder ends meanwhile, this process becomes the first.
    Role claim(std::chrono::milliseconds wait, const std::function<void()>& waiting = {});
    QString errorString() const { return error_; }

    // First instance: answers requests with handler from now on.
    using Replier = std::function<void(const QByteArray& line)>;
    using Handler = std::function<void(const QByteArray& verb, const QList<QByteArray>& arguments,
                                       const Replier& reply)>;
    bool listen(Handler handler);

    // Second instance: sends the lines and returns the replies that came
    // within timeout (fewer when the first instance did not answer them all);
    // traced as platform::instance::forward() says.
    QList<QByteArray> request(const QList<QByteArray>& lines, std::chrono::milliseconds timeout);

    QString lockPath() const;
    QString socketPath() const;

  private:
    void accept();
    void serve(QLocalSocket* socket);
    // Closes the oldest connection that waits for no reply; false when
    // every one does.
    bool evictOne();

    QString folder_;
    QString error_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
    int clientFd_ = -1;
    Handler handler_;
};

}  // namespace platform
