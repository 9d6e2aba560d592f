#pragma once

#include <functional>
#include <memory>

class VXDeviceManager;
class VXDevicePageRegistry;
class VXMuteWatch;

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
    // The application's one input-mute listener, which the strip follows for the control buttons.
    std::shared_ptr<VXMuteWatch> muteWatch;
    // Whether the strip has the mute watch listen to the audio system when it loads.
    bool muteWatchEnabled = true;

    // The current application context's manager (VXDeviceManager::manager()), page registry and
    // mute watch.
    static VXDeviceTabServices fromContext();
};
