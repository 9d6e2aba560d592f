#pragma once

#include "support/kernel/KernelUsb.h"
#include "support/kernel/KernelUsbfsNode.h"
#include "support/kernel/KernelVideoNode.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>

namespace platform {
class SimulatedUvcCamera;
}

namespace kernel {

// A camera as the kernel shows it: the USB device (its descriptors built around the model's video-control
// descriptors, a video-streaming interface after it), its two interfaces, its usbfs node, and once uvcvideo has
// bound the video-control interface, /dev/video<N> below it. Both nodes answer from the model (KernelVideoNode,
// KernelUsbfsNode).
//
// plug() adds the USB device and its interfaces (their uevents follow from the bed); uvcvideo binds at once or, with
// `driverBindsAtPlug` off, when the test says (bindDriver(): the node and its own uevent follow). A program that
// claimed the interface before that keeps the driver off, as on a real machine. unplug() takes the video node first,
// then the USB device with its interfaces; every descriptor a program still holds fails with ENODEV from then on.
//
// Threads: the test's thread; the driver may also bind or leave on the bed's thread (a program's USBDEVFS_CONNECT or
// DISCONNECT).
class KernelUsbCamera {
public:
    struct Options {
        KernelUsbDeviceFacts usb;
        std::shared_ptr<platform::SimulatedUvcCamera> camera;
        bool driverBindsAtPlug = true;
        bool streamingInterface = true; // false: a camera without video (in its boot ROM)
    };

    KernelUsbCamera(KernelUsb& usb, Options options);
    ~KernelUsbCamera();
    KernelUsbCamera(const KernelUsbCamera&) = delete;
    KernelUsbCamera& operator=(const KernelUsbCamera&) = delete;

    void plug();
    void unplug();
    bool isPlugged() const { return device_ != nullptr; }
    // uvcvideo binds the video-control interface now; false when a program holds it.
    bool bindDriver();
    bool hasVideoNode() const;

    const KernelUsbDeviceFacts& usb() const { return options_.usb; }
    // Before the next plug(): where and as what the device enumerates then.
    void setUsb(KernelUsbDeviceFacts usb) { options_.usb = std::move(usb); }
    // The nodes of the current plug: "/dev/video0" (empty while the driver is not bound), "/dev/bus/usb/001/005".
    QString videoNode() const;
    QString usbfsNode() const;
    KernelUsbfsNode* usbfs() const { return usbfs_.get(); }
    KernelVideoNode* video() const;
    KernelDeviceRef usbDevice() const { return device_; }
    // The USB device descriptor and configuration, as sysfs's "descriptors" holds them.
    QByteArray descriptors() const;

private:
    void addVideoNode();
    void removeVideoNode();

    KernelUsb& usb_;
    Options options_;
    KernelDeviceRef device_; // while plugged
    KernelDeviceRef controlInterface_;
    std::shared_ptr<KernelUsbfsNode> usbfs_;
    mutable std::recursive_mutex videoMutex_;
    KernelDeviceRef videoDevice_;
    std::shared_ptr<KernelVideoNode> video_;
};

} // namespace kernel
