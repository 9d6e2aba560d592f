#pragma once

#include "platform/serial/SerialPort.h"
#include "platform/sysfs/UdevMonitor.h"

#include <QString>

#include <optional>
#include <vector>

namespace platform::serial {

// The serial ports of the system as sysfs shows them, and what their USB device says about them.
// Every function takes the sysfs paths it reads, so tests point them at a fake tree.
//
// Threads: plain functions without shared state; callable from any thread.

// True for a tty that stands for a device (it has a "device" link: a USB CDC port, a USB serial
// adapter, a UART), false for virtual consoles, pseudo-terminals and the like.
bool isDeviceTty(const QString& ttySysPath);

// The device ttys under `sysfsRoot`/class/tty, in name order: sysPath the tty's real folder,
// sysName its name, devNode "/dev/<name>".
std::vector<UdevDevice> deviceTtys(const QString& sysfsRoot = QStringLiteral("/sys"));

// What the USB device of the tty at `ttySysPath` says: each value from the nearest folder that has
// it, walking up from the tty to its USB device and no further (a hub above it is another
// device); the location id of that USB device. Empty when the tty is not below a USB device.
std::optional<SerialPortUsbDevice> usbDeviceForTty(const QString& ttySysPath);

} // namespace platform::serial
