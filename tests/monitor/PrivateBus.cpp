#include "PrivateBus.h"

#include "Sandbox.h"

#include <QFile>

#include <gtest/gtest.h>

PrivateSystemBus::PrivateSystemBus() {
    const QString config = QString::fromStdString(testsupport::sandbox()) + "/system-bus.conf";
    QFile f(config);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
<allow user="*"/>
<deny own="*"/>
<allow own="de.kmux.scanbd.server"/>
<deny send_type="method_call"/>
<allow send_type="signal"/>
<allow send_requested_reply="true" send_type="method_return"/>
<allow send_requested_reply="true" send_type="error"/>
<allow receive_type="method_call"/>
<allow receive_type="method_return"/>
<allow receive_type="error"/>
<allow receive_type="signal"/>
<allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus"/>
  </policy>
</busconfig>
)");
    f.close();
    daemon_.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
    if (daemon_.waitForStarted() && daemon_.waitForReadyRead(10000))
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateSystemBus::~PrivateSystemBus() {
    daemon_.terminate();
    daemon_.waitForFinished();
}

PrivateSystemBus& systemBus() {
    static PrivateSystemBus bus;
    return bus;
}
