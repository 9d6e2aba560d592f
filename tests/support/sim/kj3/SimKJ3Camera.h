#pragma once

#include "support/sim/SimDevice.h"
#include "support/sim/report/LockedCopy.h"
#include "support/sim/report/Report9Store.h"

namespace sim {

// A KJ3 conference camera answering its report-9 commands: serial number, the versions of its
// audio (unit 1) and image (unit 2) controllers, supply voltage, and the image and audio settings,
// which store what their set carries (the angle's two bytes and the flip's two bytes although
// their length bytes say otherwise) and answer their query from the unit addressed.
class SimKJ3Camera : public SimDevice {
public:
    // Answers stop before this simulator's members go.
    ~SimKJ3Camera() override { stopAnswering(); }
    SimKJ3Camera(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                 SimIdentity identity = defaultIdentity());
    static SimIdentity defaultIdentity();

    Report9Store& report9Store() { return store_; }
    int resets() const { return lockedCopy(mutex_, resets_); }
    void failWrite(int n);

private:
    Report9Store store_;
    mutable std::mutex mutex_;
    int resets_ = 0;
};

} // namespace sim
