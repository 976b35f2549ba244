/*
 * Elects one process per runtime folder as the first instance by an exclusive flock on
 * instance.lock, and lets later processes reach it over a local socket beside the lock. claim()
 * decides the role; the first then calls listen(), and a second calls request(), which hands its
 * connected descriptor to instance::forward. Each served socket carries a shared Connection
 * record, reached through a dynamic property, that buffers partial input, counts unanswered
 * requests and orders connections for eviction.
 */
#include "platform/SingleInstance.h"

#include "platform/ErrorText.h"

#include "platform/InstanceClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

namespace platform {

namespace {

// Only bytes 0x20 to 0x7E pass; tabs, other control characters and any non-ASCII byte make the
// line malformed.
bool printable(const QByteArray& line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The state of one connection to the first instance.
struct Connection {
    QByteArray buffer;
    int outstanding = 0;
    qint64 serial = 0;  // order of acceptance
};

// Shared by every object in the process; each served socket takes the next value, so a smaller
// serial means an older connection.
qint64 nextSerial = 0;
const char* const kStateProperty = "hotkeyConnection";

}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
    delete server_;
    if (clientFd_ >= 0) ::close(clientFd_);
    if (lockFd_ >= 0) ::close(lockFd_);
}

QString SingleInstance::lockPath() const {
    return folder_ + "/instance.lock";
}
QString SingleInstance::socketPath() const {
    return folder_ + '/' + QLatin1String(instance::kSocketName);
}

SingleInstance::Role SingleInstance::claim(std::chrono::milliseconds wait,
                                           const std::function<void()>& waiting) {
    lockFd_ = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        error_ = lockPath() + QStringLiteral(": ") + errorText(errno);
        return Role::Unavailable;
    }
    QElapsedTimer clock;
    clock.start();
    // Each round retries the lock first, so a holder that exits meanwhile makes this process
    // first; the socket connect fails while the holder has not listened yet.
    for (bool first = true;; first = false) {
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return Role::First;
        clientFd_ = instance::connect(QFile::encodeName(socketPath()).toStdString());
        if (clientFd_ >= 0) return Role::Second;
        // Runs once, after the first round fails.
        if (first && waiting) waiting();
        if (clock.elapsed() >= wait.count()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    error_ = QCoreApplication::translate("platform::SingleInstance",
                                         "the running instance did not answer");
    return Role::Unavailable;
}

bool SingleInstance::listen(Handler handler) {
    handler_ = std::move(handler);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(kMaxConnections);
    // We hold the lock, so a socket file left here belongs to an instance
    // that died.
    QLocalServer::removeServer(socketPath());
    if (!server_->listen(socketPath())) {
        error_ = server_->errorString();
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Counts only sockets that serve() tagged and that are still connected, so aborted sockets
        // awaiting deletion do not count.
        const auto open = server_->findChildren<QLocalSocket*>();
        const auto live = std::count_if(open.begin(), open.end(), [](QLocalSocket* s) {
            return s->property(kStateProperty).isValid() &&
                   s->state() == QLocalSocket::ConnectedState;
        });
        if (live >= kMaxConnections && !evictOne()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

bool SingleInstance::evictOne() {
    QLocalSocket* oldest = nullptr;
    qint64 oldestSerial = 0;
    for (QLocalSocket* s : server_->findChildren<QLocalSocket*>()) {
        const auto* state =
            static_cast<const Connection*>(s->property(kStateProperty).value<void*>());
        // A connection with a reply outstanding is never chosen, so a handler's pending reply is
        // not lost.
        if (!state || state->outstanding > 0 || s->state() != QLocalSocket::ConnectedState)
            continue;
        if (!oldest || state->serial < oldestSerial) {
            oldest = s;
            oldestSerial = state->serial;
        }
    }
    if (!oldest) return false;
    // Returns true right after the abort, so accept() serves the new socket at once.
    oldest->abort();
    return true;
}

void SingleInstance::serve(QLocalSocket* socket) {
    auto state = std::make_shared<Connection>();
    state->serial = nextSerial++;
    // Kept alive by the lambdas below, which live as long as the socket.
    socket->setProperty(kStateProperty, QVariant::fromValue(static_cast<void*>(state.get())));
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(kLineTimeout);
    // A connection with a reply pending gets another full interval instead of being closed.
    connect(idle, &QTimer::timeout, socket, [socket, state, idle] {
        if (state->outstanding > 0)
            idle->start();
        else
            socket->abort();
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QPointer<QLocalSocket> guard(socket);
    auto replier = [guard, state](const QByteArray& line) {
        // Decremented before the connection check, so a reply to a closed socket still settles the
        // count.
        --state->outstanding;
        if (!guard || guard->state() != QLocalSocket::ConnectedState) return;
        guard->write(line + '\n');
        guard->flush();
    };
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, state, idle, replier] {
        state->buffer += socket->readAll();
        qsizetype end;
        while ((end = state->buffer.indexOf('\n')) >= 0) {
            QByteArray line = state->buffer.left(end);
            state->buffer.remove(0, end + 1);
            // A trailing CR is dropped, so CRLF-terminated lines are read the same way.
            if (line.endsWith('\r')) line.chop(1);
            // A complete line: the next one has its own time.
            idle->start();
            // Counted before the checks, so the decrement in replier for an ERR reply balances it.
            ++state->outstanding;
            if (line.size() >= kMaxLine) {
                state->buffer.clear();
                socket->abort();
                return;
            }
            const QList<QByteArray> words = line.split(' ');
            // An empty word comes from a leading, trailing or doubled space: "PING  x" splits into
            // PING, an empty word and x.
            if (line.isEmpty() || !printable(line) || words.contains(QByteArray())) {
                replier("ERR malformed");
                continue;
            }
            handler_(words.first(), words.mid(1), replier);
        }
        // A partial line already at 256 bytes can never become valid, so the connection closes
        // without waiting for its newline.
        if (state->buffer.size() >= kMaxLine) {
            state->buffer.clear();
            socket->abort();
        }
    });
    idle->start();
    // Bytes that arrived before the handler was connected would otherwise wait for the next
    // readyRead.
    if (socket->bytesAvailable() > 0) emit socket->readyRead();
}

QList<QByteArray> SingleInstance::request(const QList<QByteArray>& lines,
                                          std::chrono::milliseconds timeout) {
    std::vector<std::string> out;
    for (const QByteArray& line : lines) out.push_back(line.toStdString());
    QList<QByteArray> replies;
    for (const std::string& reply : instance::forward(clientFd_, out, timeout))
        replies << QByteArray::fromStdString(reply);
    // The descriptor is dropped from this object after forward, so the destructor leaves it alone.
    clientFd_ = -1;
    return replies;
}

}  // namespace platform
