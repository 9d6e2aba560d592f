#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace kernel {

// Sends one udev event, as udev itself sends it after it has set a device up, to every udev monitor of the processes
// in the umockdev test bed under `testbedRoot`: the monitor message format of libudev (its "libudev" header with the
// subsystem and device-type hashes its socket filters look at, then the KEY=value properties), on the sockets
// umockdev-preload gives the monitors in place of netlink.
//
// The properties go out as given (ACTION, DEVPATH and SUBSYSTEM first): an event may describe a device that has
// since gone from sysfs, or whose path another device took meanwhile.
//
// Threads: any thread.
void sendUevent(const QString& testbedRoot, const QList<QPair<QString, QString>>& properties);

} // namespace kernel
