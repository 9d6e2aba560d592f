#pragma once

#include "support/kernel/KernelTtyNode.h"
#include "support/kernel/KernelUsb.h"

#include <QString>

#include <memory>
#include <mutex>

namespace kernel {

// A USB CDC serial port as the kernel shows it: the USB device, its communication and data interfaces, and
// /dev/ttyACM<N> below the first (KernelTtyNode), each with its uevent from the bed. The line is the test's own
// (line(): the node's terminal), or a serial device model's that speaks on a tty of its own (`modelTty`), joined to
// the node by a KernelLineRelay. A model that hangs up unplugs the port.
//
// Threads: the test's thread; a model's hang-up unplugs from the relay's thread.
class KernelSerialDevice {
public:
    struct Options {
        KernelUsbDeviceFacts usb;
        QString modelTty;
    };

    KernelSerialDevice(KernelUsb& usb, Options options);
    ~KernelSerialDevice();
    KernelSerialDevice(const KernelSerialDevice&) = delete;
    KernelSerialDevice& operator=(const KernelSerialDevice&) = delete;

    void plug();
    // The device leaves: the tty node and the USB device go (their uevents in the kernel's order) and the line hangs
    // up under whoever holds it open.
    void unplug();
    bool isPlugged() const;
    // Before the next plug(): the model the line is joined to.
    void setModelTty(QString tty);

    // The node of the current (or last) plug: "/dev/ttyACM0".
    QString ttyNode() const;
    QString ttySysfsPath() const;
    const KernelUsbDeviceFacts& usb() const { return options_.usb; }
    // The device's side of the line while plugged without a model; -1 otherwise.
    int line() const;
    KernelTtyNode* node() const;

private:
    KernelUsb& usb_;
    Options options_;
    mutable std::recursive_mutex mutex_;
    KernelDeviceRef device_; // while plugged
    KernelDeviceRef tty_;
    std::shared_ptr<KernelTtyNode> node_;
    std::unique_ptr<KernelLineRelay> relay_;
};

} // namespace kernel
