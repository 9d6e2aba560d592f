#pragma once

#include "support/kernel/KernelUsb.h"

#include <memory>
#include <mutex>

namespace kernel {

// What a USB device carries besides its HID interfaces, as the kernel lays it out: a camera's video interfaces, a
// serial port. The same function serves a device of its own (KernelUsbDevice) and one the simulated world plugs
// (KernelSimBridge::setUsbFunctions), so that a product's nodes are described once.
//
// Threads: as the bed; attach() and detach() are called in turn, once per plug.
class KernelUsbFunction {
public:
    virtual ~KernelUsbFunction() = default;
    // Before the USB device is added: what the function puts in the device's own spec (its descriptors file, the
    // driver of its usbfs node).
    virtual void prepare(const KernelUsbDeviceFacts& facts, KernelDeviceSpec& usbDevice) = 0;
    // The device is there: the function's interfaces and nodes, added below it with their events.
    virtual void attach(KernelUsb& usb, const KernelDeviceRef& usbDevice) = 0;
    // The device is about to leave (what lies below it goes with it): what must end before.
    virtual void detach() = 0;
};

// A USB device of the bed made of one function, plugged and unplugged by the test: the device with its facts, then
// the function's interfaces and nodes; at the unplug everything below the device goes first, then the device.
//
// Threads: any thread (a serial model that hangs up unplugs its port from the relay's thread).
class KernelUsbDevice {
public:
    KernelUsbDevice(KernelUsb& usb, KernelUsbDeviceFacts facts, std::shared_ptr<KernelUsbFunction> function);
    virtual ~KernelUsbDevice();
    KernelUsbDevice(const KernelUsbDevice&) = delete;
    KernelUsbDevice& operator=(const KernelUsbDevice&) = delete;

    void plug();
    void unplug();
    bool isPlugged() const;

    const KernelUsbDeviceFacts& usb() const { return facts_; }
    // Before the next plug(): where and as what the device enumerates then.
    void setUsb(KernelUsbDeviceFacts facts);
    // The usb_device while plugged.
    KernelDeviceRef usbDevice() const;

protected:
    KernelUsb& kernelUsb() const { return usb_; }

private:
    KernelUsb& usb_;
    KernelUsbDeviceFacts facts_;
    const std::shared_ptr<KernelUsbFunction> function_;
    mutable std::recursive_mutex mutex_;
    KernelDeviceRef device_;
};

} // namespace kernel
