#pragma once

#include "devices/DeviceServices.h"

#include <functional>

class QObject;
class VXDevicePageRegistry;
class VXUpgradeViewRegistry;

// The pages' part of the services the composition root hands down: the device layer's part and
// what the devices tab, its pages and the upgrade windows use above it. Each family's
// registerPages receives it (registerDevicePages), and every page maker finds it in its
// VXDevicePageRegistry::Context.
//
//   PageServices services = PageServices::fromCurrentContext();
//   services.pages = &fixturePages;               // a test's own registry
//   registerDevicePages(services);
//
// Threads: main thread (the registries and the first-frame hold are main-thread objects).
struct PageServices {
    devices::DeviceServices devices;
    // Which page class serves which device type, and who shows the upgrade overlay.
    VXDevicePageRegistry* pages = nullptr;
    // Which upgrade window serves which product row.
    VXUpgradeViewRegistry* views = nullptr;
    // Runs `work` once the main window's first frame is on screen (at once when no window is
    // waiting for it); work whose `owner` has gone by then is skipped.
    std::function<void(QObject* owner, std::function<void()> work)> afterFirstFrame;

    // The current application context's objects: its device part, its page and upgrade-window
    // registries (made empty when nobody made them), and work after the first frame run at once.
    static PageServices fromCurrentContext();
};
