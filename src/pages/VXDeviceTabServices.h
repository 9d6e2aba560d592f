#pragma once

#include <QObject>

#include <functional>
#include <memory>

class VXDeviceManager;
class VXDevicePageRegistry;
class VXMuteWatch;
struct PageServices;

// What the devices tab takes from the rest of the program, handed down from the tab to its strip,
// page host and pages when they are built, so that tests can give it a device manager on
// simulated backends and keep the system's microphones out of it. The composition root builds
// it from the application's services.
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
    // Holds the device layer's start until the main window's first frame is on screen; at once
    // where no window waits for one (a tab built on its own).
    std::function<void(QObject* owner, std::function<void()> work)> afterFirstFrame =
        [](QObject*, std::function<void()> work) { work(); };
    // The services every page the tab builds finds in its maker's context; null where a test
    // builds the tab without them.
    std::shared_ptr<const PageServices> pageServices;
};
