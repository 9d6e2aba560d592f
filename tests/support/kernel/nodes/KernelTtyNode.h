#pragma once

#include "support/kernel/nodes/KernelIoctlNode.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace kernel {

// A USB CDC serial port's node (/dev/ttyACMn) as cdc_acm serves it. The line itself is the pty
// beneath the node, so termios (TCGETS, TCSETS*, TCFLSH, TIOCOUTQ, ...) is the tty layer's own;
// the modem lines (TIOCMGET, TIOCMSET, TIOCMBIS, TIOCMBIC) are the port's: DTR and RTS as the
// host set them (raised at the first open, as the driver does), DSR and carrier as the device
// reports them. A node whose device left fails every call with ENODEV.
//
// Threads: handle() on the bed's handler thread; the rest from any thread.
class KernelTtyNode final : public KernelIoctlNode {
public:
    void setGone() { gone_ = true; }
    int modemLines() const { return lines_.load(); }

protected:
    void handle(IoctlCall& call) override;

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
