#pragma once

#include "support/kernel/KernelUsbDevice.h"
#include "support/kernel/KernelUvcFunction.h"

#include <memory>

namespace kernel {

// A camera of its own on the bed: a USB device whose one function is its video (KernelUvcFunction).
//
//   kernel::KernelTestBed bed;
//   kernel::KernelUsb usb(bed);
//   kernel::KernelUsbCamera camera(usb, facts, {.camera = model});
//   camera.plug();                                       // /dev/bus/usb/001/005, then /dev/video0
//
// Threads: as KernelUsbDevice.
class KernelUsbCamera final : public KernelUsbDevice {
public:
    KernelUsbCamera(KernelUsb& usb, KernelUsbDeviceFacts facts, KernelUvcFunction::Options options)
        : KernelUsbCamera(usb, std::move(facts), std::make_shared<KernelUvcFunction>(std::move(options)))
    {
    }

    KernelUvcFunction& function() const { return *function_; }
    bool bindDriver() { return function_->bindDriver(); }
    bool hasVideoNode() const { return function_->hasVideoNode(); }
    QString videoNode() const { return function_->videoNode(); }
    KernelUsbfsNode* usbfs() const { return function_->usbfs(); }
    KernelVideoNode* video() const { return function_->video(); }

private:
    KernelUsbCamera(KernelUsb& usb, KernelUsbDeviceFacts facts, std::shared_ptr<KernelUvcFunction> function)
        : KernelUsbDevice(usb, std::move(facts), function), function_(std::move(function))
    {
    }

    std::shared_ptr<KernelUvcFunction> function_;
};

} // namespace kernel
