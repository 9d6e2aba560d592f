#pragma once

#include <functional>

class VXDeviceManager;

// What the devices tab takes from the rest of the program, in one place so that tests can hand
// it a device manager on simulated backends and keep the system's microphones out of it.
//
// Threads: main thread.
class VXDeviceTabServices {
public:
    using ManagerProvider = std::function<VXDeviceManager&()>;

    // The device manager the strip creates when it loads: the process's own manager unless a
    // provider was set.
    static VXDeviceManager& manager();
    static void setManagerProvider(ManagerProvider provider);

    // Whether the strip starts the input-mute watch when it loads (on by default).
    static bool muteWatchEnabled();
    static void setMuteWatchEnabled(bool enabled);
};
