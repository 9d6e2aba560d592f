#pragma once

#include <functional>

class VXDeviceManager;
class VXDevicePageRegistry;

// What the devices tab takes from the rest of the program, handed down from the tab to its strip,
// page host and pages when they are built, so that tests can give it a device manager on
// simulated backends and keep the system's microphones out of it.
//
// Threads: main thread.
struct VXDeviceTabServices {
    // The device manager; the strip asks for it first when it loads (which creates it).
    std::function<VXDeviceManager&()> manager;
    // The page classes of the device types and their upgrade handler; outlives the tab.
    VXDevicePageRegistry* pages = nullptr;
    // Whether the strip starts the input-mute watch when it loads.
    bool muteWatchEnabled = true;

    // The current application context's manager (VXDeviceManager::manager()) and page registry.
    static VXDeviceTabServices fromContext();
};
