#pragma once

#include "support/kernel/nodes/KernelNodeBed.h"
#include "support/kernel/nodes/KernelTtyNode.h"
#include "support/kernel/nodes/KernelUsbfsNode.h"
#include "support/kernel/nodes/KernelVideoNode.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
class SimulatedUvcCamera;
}

namespace kernel {

// Where and what a USB device is, as the kernel names it: bus 1, port "2" gives "1-2" under the
// host controller 0000:00:14.0, its usbfs node /dev/bus/usb/001/<deviceNumber>.
struct KernelUsbIdentity {
    std::uint16_t vendorId = 0x328F;
    std::uint16_t productId = 0x0001;
    QString serialNumber; // empty: the device has none
    QString productName = QStringLiteral("Camera");
    int busNumber = 1;
    QString port = QStringLiteral("2"); // the hub ports from the root: "2", "1.4"
    int deviceNumber = 5;

    QString kernelName() const { return QStringLiteral("%1-%2").arg(busNumber).arg(port); }
    QString sysfsPath() const;
};

// A camera as the kernel shows it: the USB device (its descriptors built around the model's
// video-control descriptors, a video-streaming interface after it), its two interfaces, its
// usbfs node, and once uvcvideo has bound the video-control interface, /dev/video<N> below it.
// Both nodes answer from the model (KernelVideoNode, KernelUsbfsNode).
//
// plug() sends the uevents of the USB device and its interfaces; uvcvideo binds at once or, with
// `driverBindsAtPlug` off, when the test says (bindDriver(): the node's own uevent follows). A
// program that claimed the interface before that keeps the driver off, as on a real machine.
// unplug() goes in the kernel's order: the video node, the interfaces, the USB device; every
// descriptor a program still holds fails with ENODEV from then on.
//
// Threads: the test's thread; the driver may also bind or leave on the bed's handler thread
// (a program's USBDEVFS_CONNECT or DISCONNECT).
class KernelUsbCamera {
public:
    struct Options {
        KernelUsbIdentity usb;
        std::shared_ptr<platform::SimulatedUvcCamera> camera;
        int videoNumber = 0;
        bool driverBindsAtPlug = true;
        bool streamingInterface = true; // false: a camera without video (in its boot ROM)
    };

    KernelUsbCamera(KernelNodeBed& bed, Options options);
    ~KernelUsbCamera();
    KernelUsbCamera(const KernelUsbCamera&) = delete;
    KernelUsbCamera& operator=(const KernelUsbCamera&) = delete;

    void plug();
    void unplug();
    bool isPlugged() const { return plugged_; }
    // uvcvideo binds the video-control interface now; false when a program holds it.
    bool bindDriver();
    bool hasVideoNode() const;

    const KernelUsbIdentity& usb() const { return options_.usb; }
    // Before the next plug(): where and as what the device enumerates then.
    void setUsb(KernelUsbIdentity usb) { options_.usb = std::move(usb); }
    void setVideoNumber(int number) { options_.videoNumber = number; }
    QString videoNode() const { return QStringLiteral("/dev/video%1").arg(options_.videoNumber); }
    QString usbfsNode() const;
    KernelUsbfsNode* usbfs() const { return usbfs_.get(); }
    KernelVideoNode* video() const;
    // The USB device descriptor and configuration, as sysfs's "descriptors" holds them.
    QByteArray descriptors() const;

private:
    void addVideoNode();
    void removeVideoNode();
    QString interfacePath(int number) const;

    KernelNodeBed& bed_;
    Options options_;
    bool plugged_ = false;
    std::shared_ptr<KernelUsbfsNode> usbfs_;
    mutable std::recursive_mutex videoMutex_;
    std::shared_ptr<KernelVideoNode> video_;
    // Nodes of earlier plugs: a program may still hold their descriptors.
    std::vector<std::shared_ptr<KernelIoctlNode>> retired_;
};

// A USB CDC serial port as the kernel shows it: the USB device, its communication and data
// interfaces, and /dev/ttyACM<N> below the first (KernelTtyNode). The line is the test's own
// (line(): the node's pty master), or a serial device model's that speaks on a tty of its own
// (`modelTty`), joined to the node by a KernelLineRelay. A model that hangs up unplugs the port.
//
// Threads: the test's thread; a model's hang-up unplugs from the relay's thread.
class KernelSerialDevice {
public:
    struct Options {
        KernelUsbIdentity usb;
        int ttyNumber = 0;
        QString modelTty;
    };

    KernelSerialDevice(KernelNodeBed& bed, Options options);
    ~KernelSerialDevice();
    KernelSerialDevice(const KernelSerialDevice&) = delete;
    KernelSerialDevice& operator=(const KernelSerialDevice&) = delete;

    void plug();
    // The device leaves: the tty node and its sysfs folder go (uevents in the kernel's order) and
    // the line hangs up under whoever holds it open.
    void unplug();
    bool isPlugged() const;
    // Before the next plug(): the model the line is joined to.
    void setModelTty(QString tty) { options_.modelTty = std::move(tty); }

    QString ttyNode() const { return QStringLiteral("/dev/ttyACM%1").arg(options_.ttyNumber); }
    QString ttySysfsPath() const;
    const KernelUsbIdentity& usb() const { return options_.usb; }
    // The device's side of the line while plugged without a model; -1 otherwise.
    int line() const;
    KernelTtyNode* node() const { return node_.get(); }

private:
    KernelNodeBed& bed_;
    Options options_;
    mutable std::recursive_mutex mutex_;
    bool plugged_ = false;
    int heldSlave_ = -1;
    std::shared_ptr<KernelTtyNode> node_;
    std::unique_ptr<KernelLineRelay> relay_;
    std::vector<std::shared_ptr<KernelTtyNode>> retired_;
};

} // namespace kernel
