#pragma once

#include "platform/hid/RawHidAccess.h"
#include "platform/hid/SimHidManager.h"

#include <memory>

namespace platform {

// The raw HID access over a SimHidManager's simulated interfaces: lists the plugged ones (usage page and usage as
// the simulator gave them) and opens them by path. A handle's writes reach the simulated device like any other
// write (recorded, answered by its write hook); the input reports the device sends from then on queue up for
// readTimeout(); once the device is unplugged the handle is gone.
//
// A read that finds nothing queued waits its time-out on the platform clock of the context the access was made
// in and looks once more, so a silent device costs no real time under a VirtualClock with auto-advance (without
// auto-advance the reader waits until the test advances the clock).
//
// Threads: any thread.
class SimRawHidAccess final : public RawHidAccess {
public:
    static std::shared_ptr<SimRawHidAccess> create(std::shared_ptr<SimHidManager> hid);

    std::vector<HidDeviceInfo> interfaces(std::uint16_t vendorId, std::uint16_t productId) override;
    RawHidHandleRef open(const QString& path) override;

    // How many handles were opened so far.
    int openCount() const { return openCount_; }

private:
    explicit SimRawHidAccess(std::shared_ptr<SimHidManager> hid);

    std::shared_ptr<SimHidManager> hid_;
    std::atomic_int openCount_{0};
};

} // namespace platform
