#pragma once

#include "support/kernel/KernelAcmFunction.h"
#include "support/kernel/KernelUsbDevice.h"

#include <memory>

namespace kernel {

// A USB CDC serial port of its own on the bed: a USB device whose one function is the port (KernelAcmFunction). A
// model that hangs up unplugs it.
//
// Threads: as KernelUsbDevice.
class KernelSerialDevice final : public KernelUsbDevice {
public:
    KernelSerialDevice(KernelUsb& usb, KernelUsbDeviceFacts facts, QString modelTty = {});
    ~KernelSerialDevice() override;

    KernelAcmFunction& function() const { return *function_; }
    void setModelTty(QString tty) { function_->setModelTty(std::move(tty)); }
    QString ttyNode() const { return function_->ttyNode(); }
    QString ttySysfsPath() const { return function_->ttySysfsPath(); }
    int line() const { return function_->line(); }
    KernelTtyNode* node() const { return function_->node(); }

private:
    KernelSerialDevice(KernelUsb& usb, KernelUsbDeviceFacts facts, std::shared_ptr<KernelAcmFunction> function);

    std::shared_ptr<KernelAcmFunction> function_;
};

} // namespace kernel
