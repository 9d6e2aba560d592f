#pragma once

#include "support/kernel/KernelNode.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace kernel {

// A USB CDC serial port's node (/dev/ttyACMn) as cdc_acm serves it. The line itself is the node's terminal, so
// the bytes and termios (TCGETS, TCSETS*, TCFLSH, TIOCOUTQ, ...) are the tty layer's own: the driver leaves those
// calls to it. The modem lines (TIOCMGET, TIOCMSET, TIOCMBIS, TIOCMBIC) are the port's: DTR and RTS as the host set
// them (raised at the first open, as the driver does), DSR and carrier as the device reports them. Once the device
// has left, every ioctl fails with ENODEV (the bed hangs the terminal up, so reads and writes fail too).
//
// Threads: as KernelNodeHandler; modemLines() from any thread.
class KernelTtyNode final : public KernelNodeHandler {
public:
    static constexpr std::uint32_t kAcmMajor = 166;

    int modemLines() const { return lines_.load(); }

    bool ioctl(const KernelRequestRef& request) override;
    void removed() override { gone_ = true; }

private:
    std::atomic<bool> gone_{false};
    std::atomic<int> lines_{0};
    std::atomic<bool> raised_{false};
};

// Joins the node's line (the master side of its pty) to a serial device's model that speaks on a
// tty of its own (a pseudo-terminal whose master the model works): bytes cross both ways as they
// come, as over the USB cable. When the model hangs up (its master closes: the device reset or
// left), `hungUp` runs once on the relay's thread.
//
// Threads: its own relay thread; stop() (and the destructor) from any other thread.
class KernelLineRelay {
public:
    KernelLineRelay(int nodeMaster, const QString& modelTty, std::function<void()> hungUp);
    ~KernelLineRelay();
    KernelLineRelay(const KernelLineRelay&) = delete;
    KernelLineRelay& operator=(const KernelLineRelay&) = delete;

    bool isValid() const { return model_ >= 0; }
    void stop();

private:
    void run();

    int node_;
    int model_ = -1;
    int wake_[2] = {-1, -1};
    std::function<void()> hungUp_;
    std::thread thread_;
};

} // namespace kernel
