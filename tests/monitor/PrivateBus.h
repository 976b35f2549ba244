#pragma once

#include <QProcess>
#include <QString>

// A bus with the system bus's policy (anyone may send signals, nobody may
// own names), so that other users can take part when the test runs as root.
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
