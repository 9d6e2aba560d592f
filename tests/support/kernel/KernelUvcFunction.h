#pragma once

#include "support/kernel/KernelUsbDevice.h"
#include "support/kernel/KernelUsbfsNode.h"
#include "support/kernel/KernelVideoNode.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace platform {
class SimulatedUvcCamera;
}

namespace kernel {

// A camera's side of its USB device as the kernel shows it: the device's descriptors (built around the model's
// video-control descriptors, a video-streaming interface after it), its usbfs node, the two interfaces, and once
// uvcvideo has bound the video-control interface, /dev/video<N> below it. Both nodes answer from the model
// (KernelVideoNode, KernelUsbfsNode).
//
// uvcvideo binds when the interfaces are there or, with `driverBindsAtPlug` off, when the test says (bindDriver():
// the node and its own uevent follow). A program that claimed the interface before that keeps the driver off, as
// on a real machine. A camera without a streaming interface (in its boot ROM) gets no driver and no video node:
// programs reach it through usbfs alone. At the unplug the video node goes first; every descriptor a program still
// holds fails with ENODEV from then on.
//
// Threads: as the bed; the driver may also bind or leave on the bed's thread (a program's USBDEVFS_CONNECT or
// DISCONNECT).
class KernelUvcFunction final : public KernelUsbFunction {
public:
    struct Options {
        std::shared_ptr<platform::SimulatedUvcCamera> camera;
        bool driverBindsAtPlug = true;
        bool streamingInterface = true;
        // The video-control interface's number on the device (the streaming interface's is the next); the model's
        // own when unset. The model is asked by its own number whatever the device calls it.
        std::optional<std::uint8_t> interfaceNumber;
    };

    explicit KernelUvcFunction(Options options);

    void prepare(const KernelUsbDeviceFacts& facts, KernelDeviceSpec& usbDevice) override;
    void attach(KernelUsb& usb, const KernelDeviceRef& usbDevice) override;
    void detach() override;

    // uvcvideo binds the video-control interface now; false when a program holds it or the device is away.
    bool bindDriver();
    bool hasVideoNode() const;
    // The video node while the driver holds the interface ("/dev/video0"), else empty.
    QString videoNode() const;
    // The nodes' drivers of the current (or last) plug.
    KernelUsbfsNode* usbfs() const;
    KernelVideoNode* video() const;

private:
    std::uint8_t interfaceNumber() const;
    // The two interfaces' descriptors, the model's class-specific ones after the video-control interface's.
    QByteArray interfaceDescriptors() const;
    void addVideoNode();
    void removeVideoNode();

    Options options_;
    mutable std::recursive_mutex mutex_;
    KernelUsb* usb_ = nullptr;
    KernelDeviceRef device_; // while attached
    KernelDeviceRef controlInterface_;
    QString product_;
    std::shared_ptr<KernelUsbfsNode> usbfs_;
    KernelDeviceRef videoDevice_;
    std::shared_ptr<KernelVideoNode> video_;
};

} // namespace kernel
