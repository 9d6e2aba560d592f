#pragma once

#include "support/kernel/KernelNode.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
class SimulatedUvcCamera;
}

namespace kernel {

// A USB device's usbfs node (/dev/bus/usb/BBB/DDD) as libusb meets it: its capabilities, which
// driver holds each interface, detaching and re-attaching that driver, claiming and releasing an
// interface, and control transfers on the default pipe as URBs (submitted, then reaped), the
// class requests to the video-control interface answered by the camera's model.
//
// The interfaces follow the kernel's rules: an interface a driver holds cannot be claimed; a
// driver binds an interface that nobody claims when it is told to (USBDEVFS_CONNECT, or the bed's
// bindDriver() as at hot-plug), never by a release alone. bindDriver() to a claimed interface
// fails, as uvcvideo's probe does when a program claimed the interface first.
//
// Threads: as KernelNodeHandler; the rest from any thread.
class KernelUsbfsNode final : public KernelNodeHandler {
public:
    // The driver an interface is bound to changed (true: bound); on the handler thread for the
    // program's own detach and attach, else on the caller's.
    using DriverChanged = std::function<void(std::uint8_t interfaceNumber, bool bound)>;

    KernelUsbfsNode(std::shared_ptr<platform::SimulatedUvcCamera> camera, QByteArray descriptors,
                    std::uint8_t videoControlInterface);

    void setDriverChanged(DriverChanged onChange);
    // The kernel binds uvcvideo to the interface: false when a program holds it.
    bool bindDriver(std::uint8_t interfaceNumber);
    bool driverBound(std::uint8_t interfaceNumber) const;
    bool claimed(std::uint8_t interfaceNumber) const;

    // What programs did, in order: "claim 0", "release 0", "detach 0", "attach 0", "control a1 81 0100 0300".
    std::vector<QByteArray> history() const;

    bool ioctl(const KernelRequestRef& request) override;
    void removed() override { gone_ = true; }

private:
    struct Interface {
        bool driverBound = false;
        bool claimed = false;
    };
    void note(QByteArray entry);
    void submit(const KernelRequestRef& request);
    void reap(const KernelRequestRef& request);
    void driverIoctl(const KernelRequestRef& request);

    const std::shared_ptr<platform::SimulatedUvcCamera> camera_;
    const QByteArray descriptors_;
    const std::uint8_t videoControlInterface_;
    std::atomic<bool> gone_{false};

    mutable std::mutex mutex_;
    std::map<std::uint8_t, Interface> interfaces_;
    DriverChanged onChange_;
    std::deque<std::shared_ptr<void>> completed_; // URBs done, for the next reap (each the program's own)
    std::vector<QByteArray> history_;
};

} // namespace kernel
