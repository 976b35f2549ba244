#pragma once

#include <QMap>
#include <QSet>
#include <QString>

// A stand-in for HotKey_Q9X3 in a temporary folder: every start records its
// environment, then runs the scan helper, which reports a function that ends
// at once, or, while hold() is on, when release() is called. With drop() on
// it records and ends without running anything, like a panel that drops the
// press.
class ProgramStub {
  public:
    explicit ProgramStub(const QString& name);

    QString program() const { return folder_ + "/HotKey_Q9X3"; }
    void hold();
    void release();
    void drop();

    int launches() const;
    // The environment of the one start since the last call.
    QMap<QString, QString> takeNewLaunch();

  private:
    QString folder_;
    QSet<QString> seen_;
};
