#pragma once

#include "devices/core/VXDeviceManager.h"
#include "devices/core/VXHIDTools.h"
#include "devices/core/VXUSBTools.h"
#include "support/kernel/KernelSimBridge.h"
#include "support/kernel/KernelTestBed.h"
#include "support/sim/SimEnvironment.h"

#include <functional>
#include <memory>

namespace kernel {

// A whole device world for tests of the code a user's machine runs: the application's real backends (hidapi's
// hidraw path and its reader, the libudev watches, the raw HID access) in the world's application context, against
// the kernel test bed, with the simulated devices behind the bed's nodes.
//
//   kernel::KernelWorld world;
//   sim::SimSpeakerphone phone(world.sim.hid, world.sim.usb, identity);  // the models plug into the wire
//   phone.plug();
//   VXDeviceManager& manager = world.startManager();                   // over the real backends
//   ASSERT_TRUE(world.waitFor([&] { return world.recordFor(phone) != nullptr; }));
//
// Everything else is the simulated world's (sim::SimEnvironment): its application context with the virtual clock
// as the platform clock, the sandbox home, the families registered. The real backends read and write on threads of
// their own, so a test waits for what they deliver (waitFor()), and moves the virtual clock for the waits of the
// application (advanceMs()).
//
// Threads: main thread.
class KernelWorld {
public:
    KernelWorld();
    ~KernelWorld();
    KernelWorld(const KernelWorld&) = delete;
    KernelWorld& operator=(const KernelWorld&) = delete;

    // First: it outlives whatever holds its nodes open.
    KernelTestBed bed;
    // The models' side: sim.hid and sim.usb are the wire the simulated devices plug into.
    sim::SimEnvironment sim;
    KernelSimBridge bridge{bed, sim.hid, sim.usb};

    // The device manager over the real HID and USB backends; devices present at start are listed during the start's
    // wait, as in the application.
    VXDeviceManager& startManager();
    VXDeviceManager* manager() const { return manager_.get(); }

    // Handles what is pending on the main thread; moves the virtual clock and handles what falls due.
    void settle();
    void advanceMs(std::int64_t deltaMs);
    // Handles the main thread's events until `condition` holds (the backends' threads deliver in their own time);
    // false when it never did (the bound only ends a wait that would never end).
    bool waitFor(const std::function<bool()>& condition, int limitMs = 30000);

    // The record the manager lists for a simulated device: the one at its location with its product id.
    VXUSBDevicePtr recordFor(const sim::SimDevice& device) const;
    // The kernel's devices for a simulated device's HID interface `index`.
    std::optional<KernelHidInterface> interfaceOf(const sim::SimDevice& device, int index = 0) const;

private:
    std::unique_ptr<VXHIDTools> hidTools_;
    std::unique_ptr<VXUSBTools> usbTools_;
    std::shared_ptr<VXDeviceManager> manager_;
};

} // namespace kernel
