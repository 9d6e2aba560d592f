#pragma once

#include "support/kernel/KernelTtyNode.h"
#include "support/kernel/KernelUsbDevice.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace kernel {

// A USB CDC serial port's side of its USB device as the kernel shows it: the communication and data interfaces and
// /dev/ttyACM<N> below the first (KernelTtyNode), numbered as the kernel hands the numbers out. The line is the
// test's own (line(): the node's terminal), or a serial device model's that speaks on a tty of its own
// (`modelTty`), joined to the node by a KernelLineRelay for as long as the device is there; when the model hangs up
// (it restarts or leaves), `hungUp` runs on the relay's thread.
//
// Threads: as the bed; the hang-up on the relay's thread.
class KernelAcmFunction final : public KernelUsbFunction {
public:
    struct Options {
        QString modelTty;
        // The communication interface's number on the device (the data interface's is the next).
        std::uint8_t interfaceNumber = 0;
        std::function<void()> hungUp;
    };

    explicit KernelAcmFunction(Options options);
    ~KernelAcmFunction() override;

    void prepare(const KernelUsbDeviceFacts& facts, KernelDeviceSpec& usbDevice) override;
    void attach(KernelUsb& usb, const KernelDeviceRef& usbDevice) override;
    void detach() override;

    // Before the next plug: the model the line is joined to, and what its hang-up does.
    void setModelTty(QString tty);
    void setHungUp(std::function<void()> hungUp);
    // The node of the current (or last) plug: "/dev/ttyACM0", and its folder in sysfs.
    QString ttyNode() const;
    QString ttySysfsPath() const;
    // The device's side of the line while attached without a model; -1 otherwise.
    int line() const;
    KernelTtyNode* node() const;

private:
    Options options_;
    mutable std::recursive_mutex mutex_;
    KernelTestBed* bed_ = nullptr;
    bool attached_ = false;
    KernelDeviceRef tty_;
    std::shared_ptr<KernelTtyNode> node_;
    std::unique_ptr<KernelLineRelay> relay_;
};

} // namespace kernel
