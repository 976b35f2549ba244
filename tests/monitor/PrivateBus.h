#pragma once

#include <QProcess>
#include <QString>

// A bus with the policy of Debian's system bus (anyone may send signals and
// replies that were asked for; nobody may own names or call methods unless a
// policy file allows it) and the project's policy file, so that other users
// can take part when the test runs as root.
class PrivateSystemBus {
  public:
    PrivateSystemBus();
    ~PrivateSystemBus();
    const QString& address() const { return address_; }

  private:
    QProcess daemon_;
    QString address_;
};

// One bus for the whole test process, started on first use (inside the
// sandbox).
PrivateSystemBus& systemBus();

// logind on the private bus (a helper process) while it lives: uid is the
// user at seat0, and every session is the active one.
class SeatOnBus {
  public:
    explicit SeatOnBus(uint seatUser);
    ~SeatOnBus();

  private:
    QProcess logind_;
};
