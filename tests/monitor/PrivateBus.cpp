/*
 * Starts a private dbus-daemon with a generated system-bus configuration and keeps the address it
 * prints, and runs a fake logind helper on that bus. The constructor writes the configuration into
 * the sandbox before starting the daemon. systemBus() creates the single bus on first use.
 * SeatOnBus reads the bus address when it starts, so it brings the bus up first if nothing has
 * yet.
 */
#include "PrivateBus.h"

#include "Sandbox.h"
#include "TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

}  // namespace

PrivateSystemBus::PrivateSystemBus() {
    const QString dir = QString::fromStdString(testsupport::sandbox());
    const QString policy = QString::fromStdString(testsupport::sourceDir()) +
                           "/contrib/dbus/net.pelorix.HotKey_Q9X3.Monitor.conf";
    // The current uid needs a passwd entry; its name goes into the user attributes of the policy
    // below.
    const QByteArray me = ::getpwuid(::getuid())->pw_name;
    // The test's user stands in for scanbd's: it may own scanbd's name and,
    // when it is not root, call the monitors as saned may. It also stands in
    // for logind, with the rules of logind's own policy file.
    QByteArray standIn = R"(<policy user=")" + me + R"(">
    <allow own="de.kmux.scanbd.server"/>
    <allow own="org.freedesktop.login1"/>
  </policy>
  <policy context="default">
    <allow send_destination="org.freedesktop.login1"
           send_interface="org.freedesktop.DBus.Properties"/>
  </policy>
)";
    // As root, the project's policy rules for saned already apply to processes started as saned.
    // Otherwise a copy is included with the user swapped: for a user named tester, user="saned"
    // becomes user="tester".
    if (::getuid() != 0) {
        QByteArray copy = readFile(policy);
        // Only the exact text user="saned" matches; any other spelling of the attribute is left
        // unchanged.
        copy.replace(R"(user="saned")", R"(user=")" + me + '"');
        writeFile(dir + "/policy-stand-in.conf", copy);
        standIn += "  <include>" + (dir + "/policy-stand-in.conf").toUtf8() + "</include>\n";
    }
    // The default policy of Debian's system bus (/usr/share/dbus-1/system.conf),
    // then the project's policy file as installed.
    const QString config = dir + "/system-bus.conf";
    // unix:tmpdir=/tmp lets the daemon choose a fresh socket, so the address is only known once
    // the daemon prints it.
    writeFile(config,
              R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <deny own="*"/>
    <deny send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
    <allow send_destination="org.freedesktop.DBus"
           send_interface="org.freedesktop.DBus" />
    <allow send_destination="org.freedesktop.DBus"
           send_interface="org.freedesktop.DBus.Introspectable"/>
    <allow send_destination="org.freedesktop.DBus"
           send_interface="org.freedesktop.DBus.Properties"/>
    <deny send_destination="org.freedesktop.DBus"
          send_interface="org.freedesktop.DBus"
          send_member="UpdateActivationEnvironment"/>
    <deny send_destination="org.freedesktop.DBus"
          send_interface="org.freedesktop.DBus.Debug.Stats"/>
  </policy>
  )" + standIn + R"(
  <include>)" + policy.toUtf8() +
                  R"(</include>
</busconfig>
)");
    // --nofork keeps the daemon as this process's child so that terminate() reaches it, and
    // --print-address=1 writes the address to stdout. If the daemon fails to start or prints
    // nothing within 10 s, address_ stays empty; callers check for that.
    daemon_.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
    if (daemon_.waitForStarted() && daemon_.waitForReadyRead(10000))
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateSystemBus::~PrivateSystemBus() {
    daemon_.terminate();
    daemon_.waitForFinished();
}

// The function-local static is built on the first call and destroyed at process exit, which stops
// the daemon.
PrivateSystemBus& systemBus() {
    static PrivateSystemBus bus;
    return bus;
}

// The helper gets the bus address and the seat user's uid. Each wait lasts up to 20 s, and the
// loop ends when a whole line is available or a wait times out. If the first line is not "ready",
// the failure message shows the helper's stderr.
SeatOnBus::SeatOnBus(uint seatUser) {
    logind_.start(
        QString::fromStdString(testsupport::binaryDir()) + "/tests/monitor/monitor_fake_logind",
        {systemBus().address(), QString::number(seatUser)});
    EXPECT_TRUE(logind_.waitForStarted());
    while (!logind_.canReadLine() && logind_.waitForReadyRead(20000)) {
    }
    EXPECT_EQ(logind_.readLine().trimmed(), "ready")
        << logind_.readAllStandardError().toStdString();
}

SeatOnBus::~SeatOnBus() {
    logind_.terminate();
    logind_.waitForFinished();
}
