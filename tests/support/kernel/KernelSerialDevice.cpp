#include "support/kernel/KernelSerialDevice.h"

namespace kernel {

KernelSerialDevice::KernelSerialDevice(KernelUsb& usb, KernelUsbDeviceFacts facts, QString modelTty)
    : KernelSerialDevice(
          usb, std::move(facts),
          std::make_shared<KernelAcmFunction>(KernelAcmFunction::Options{.modelTty = std::move(modelTty)}))
{
}

KernelSerialDevice::KernelSerialDevice(KernelUsb& usb, KernelUsbDeviceFacts facts,
                                       std::shared_ptr<KernelAcmFunction> function)
    : KernelUsbDevice(usb, std::move(facts), function), function_(std::move(function))
{
    function_->setHungUp([this] { unplug(); });
}

KernelSerialDevice::~KernelSerialDevice()
{
    // Before this object is gone: a model that hangs up meanwhile unplugs through it.
    unplug();
    function_->setHungUp({});
}

} // namespace kernel
