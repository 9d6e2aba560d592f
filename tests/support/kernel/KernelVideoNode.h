#pragma once

#include "support/kernel/KernelNode.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
class SimulatedUvcCamera;
}

namespace kernel {

// A camera's V4L2 capture node as uvcvideo serves it, answered from the camera's model (the
// SimulatedUvcCamera the simulated world uses): VIDIOC_QUERYCAP; the camera-terminal and
// processing-unit controls as V4L2 controls (VIDIOC_QUERYCTRL, VIDIOC_QUERYMENU, VIDIOC_G_CTRL,
// VIDIOC_S_CTRL), each turned into the class requests the driver sends; and the extension units
// through UVCIOC_CTRL_QUERY, whose size must be the control's length as GET_LEN tells it.
//
// The mapping of V4L2 controls to unit and selector is the driver's own, written here apart from
// the application's. A node whose camera left fails every call with ENODEV, as the kernel does
// for a descriptor opened before the unplug.
//
// Threads: as KernelNodeHandler; gone() and calls() from any thread.
class KernelVideoNode final : public KernelNodeHandler {
public:
    static constexpr std::uint32_t kVideoMajor = 81;

    struct Identity {
        QString card;    // the product string
        QString busInfo; // "usb-0000:00:14.0-2"
        std::uint8_t interfaceNumber = 0;
    };

    KernelVideoNode(std::shared_ptr<platform::SimulatedUvcCamera> camera, Identity identity);

    bool gone() const { return gone_.load(); }

    // Every call the node answered, in order (request codes).
    std::vector<unsigned long> calls() const;

    bool ioctl(const KernelRequestRef& request) override;
    void removed() override { gone_ = true; }

private:
    struct Mapping;
    const Mapping* mappingFor(std::uint32_t id) const;
    std::uint8_t unitOf(const Mapping& mapping) const;
    bool uvcRequest(std::uint8_t request, std::uint8_t unit, std::uint8_t selector, std::uint8_t* data,
                    std::uint16_t length) const;
    void queryControl(const KernelRequestRef& request);
    void queryMenu(const KernelRequestRef& request);
    void getControl(const KernelRequestRef& request);
    void setControl(const KernelRequestRef& request);
    void extensionUnitQuery(const KernelRequestRef& request);

    const std::shared_ptr<platform::SimulatedUvcCamera> camera_;
    const Identity identity_;
    std::uint8_t cameraTerminal_ = 0;
    std::uint8_t processingUnit_ = 0;
    std::vector<std::uint8_t> extensionUnits_;
    std::atomic<bool> gone_{false};
    mutable std::mutex mutex_;
    std::vector<unsigned long> calls_;
};

} // namespace kernel
