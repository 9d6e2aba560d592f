/*
 * Plugs and unplugs one USB device around a function object that supplies its contents. The mutex
 * is recursive, so the function may ask for the device on the same thread while plug() or unplug()
 * is running.
 */
#include "support/kernel/KernelUsbDevice.h"

namespace kernel {

KernelUsbDevice::KernelUsbDevice(KernelUsb& usb, KernelUsbDeviceFacts facts,
                                 std::shared_ptr<KernelUsbFunction> function)
    : usb_(usb), facts_(std::move(facts)), function_(std::move(function))
{
}

KernelUsbDevice::~KernelUsbDevice()
{
    unplug();
}

bool KernelUsbDevice::isPlugged() const
{
    std::lock_guard lock(mutex_);
    return device_ != nullptr;
}

void KernelUsbDevice::setUsb(KernelUsbDeviceFacts facts)
{
    std::lock_guard lock(mutex_);
    facts_ = std::move(facts);
}

KernelDeviceRef KernelUsbDevice::usbDevice() const
{
    std::lock_guard lock(mutex_);
    return device_;
}

void KernelUsbDevice::plug()
{
    std::lock_guard lock(mutex_);
    if (device_) {
        return;
    }
    KernelDeviceSpec spec = usb_.deviceSpec(facts_);
    // prepare() has to come before add(), which takes the finished spec; attach() needs the device
    // add() returns as the parent of its interfaces.
    function_->prepare(facts_, spec);
    device_ = usb_.bed().add(spec);
    function_->attach(usb_, device_);
}

void KernelUsbDevice::unplug()
{
    std::lock_guard lock(mutex_);
    if (!device_) {
        return;
    }
    function_->detach();
    usb_.bed().remove(device_);
    device_.reset();
}

} // namespace kernel
