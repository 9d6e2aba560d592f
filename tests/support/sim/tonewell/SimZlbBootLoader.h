#pragma once

#include "support/sim/SimDevice.h"
#include "support/sim/tonewell/ZlbBootLoaderEngine.h"

#include <memory>

namespace sim {

// A Tonewell speakerphone whose vendor HID interface (usage page 0x84, usage 0x84) leads to the ZLB boot loader
// of its USB chip: plugged into the simulated backends, it lists that interface beside a consumer-control one,
// and the raw HID access (SimEnvironment::rawHid) opens it by path. Every stream report written to it goes to
// the boot-loader engine, whose answers come back as input reports of the same interface; a GoneMidBlock fault
// unplugs the whole device from the writing thread.
//
//   sim::SimZlbBootLoader speakerphone(world.hid, world.usb);
//   speakerphone.plug();
//   speakerphone.engine().setFault(zlb::kCommandFlashBlock, sim::ZlbBootLoaderEngine::Fault::Busy, 1);
//
// Threads: as SimDevice.
class SimZlbBootLoader : public SimDevice {
public:
    // Answers stop before this simulator's members go.
    ~SimZlbBootLoader() override { stopAnswering(); }
    static constexpr std::uint16_t kBootLoaderUsagePage = 0x84;
    static constexpr std::uint16_t kBootLoaderUsage = 0x84;
    static constexpr int kBootLoaderInterfaceIndex = 1;

    SimZlbBootLoader(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                     SimIdentity identity = defaultIdentity());
    static SimIdentity defaultIdentity();

    ZlbBootLoaderEngine& engine() { return *engine_; }

private:
    std::shared_ptr<ZlbBootLoaderEngine> engine_ = std::make_shared<ZlbBootLoaderEngine>();
};

} // namespace sim
