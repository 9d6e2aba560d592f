#pragma once

#include "devices/DeviceServices.h"
#include "devices/core/VXDeviceManager.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/SimTiming.h"
#include "platform/hid/SimHidManager.h"
#include "platform/hid/SimRawHidAccess.h"
#include "platform/serial/SimSerialPortList.h"
#include "platform/usb/SimUsbWatcher.h"
#include "support/Sandbox.h"
#include "support/sim/SimDevice.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace sim {

// Records the notifications of the given names, in order, with their user info.
class NotificationRecorder {
public:
    explicit NotificationRecorder(const std::vector<QString>& names);
    ~NotificationRecorder();
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    struct Entry {
        QString name;
        QVariantMap userInfo;
        std::int64_t timeMs = 0; // platform clock
    };
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<QString> names() const;
    void clear() { entries_.clear(); }

private:
    std::vector<platform::NotificationCenter::Token> tokens_;
    std::vector<Entry> entries_;
};

// A whole simulated device world for tests: an application context of its own (current while the
// world exists) with a VirtualClock as the platform clock and simulated HID (with raw access), USB and
// serial-port backends, a private HOME (so the log file and preferences land in a temporary folder), and
// on request the device manager running on them, which is then the context's manager.
//
//   sim::SimEnvironment world;
//   sim::SimDevice speakerphone(world.hid, world.usb, identity);
//   speakerphone.plug();                       // present at start
//   VXDeviceManager& manager = world.startManager();
//   world.settle();                            // let queued arrivals run
//   world.advanceMs(1000);                     // announcements fall due
//
// A world for people to look at (the showcase) follows the wall clock instead: the platform clock
// is a RealClock, timers fire by themselves and advanceMs() only settles.
//
// Threads: main thread.
class SimEnvironment {
public:
    enum class Time { Virtual, WallClock };

    explicit SimEnvironment(Time time = Time::Virtual);
    ~SimEnvironment();
    SimEnvironment(const SimEnvironment&) = delete;
    SimEnvironment& operator=(const SimEnvironment&) = delete;

    // Builds the discovery tools and the manager; the start spin is ended for the test after
    // what is already queued (devices present at start arrive during it).
    VXDeviceManager& startManager();
    VXDeviceManager* manager() const { return manager_.get(); }
    platform::AppContext& context() { return context_; }
    // The device layer's services over the world's context (its clock, simulated backends, families
    // and, once started, its manager), as the application hands them to what it builds.
    devices::DeviceServices services() const;
    bool followsWallClock() const { return time_ == Time::WallClock; }
    // Runs the main-queue work that is pending now (arrivals, removals, input reports).
    void settle();
    // Moves the virtual clock (running what falls due) and settles; on the wall clock only settles.
    void advanceMs(std::int64_t deltaMs);

    // From now on the world delivers what a real machine may, as chosen by `seed` (SimTiming): its
    // discovery streams late and apart, its main loop held, answers late or their writers held.
    // Before the device manager and the update engine are made: they take the clock it installs.
    void useTiming(std::uint64_t seed);
    // nullptr unless useTiming() was called.
    const std::shared_ptr<platform::SimTiming>& timing() const { return timing_; }

    // The record listed for a simulated device's HID interface or USB device; nullptr if none. Also
    // asks the manager of an application built over the world's context.
    VXUSBDevicePtr recordFor(const SimDevice& device) const;

private:
    // First, so that it goes last: everything below may use the context's services as it goes.
    platform::AppContext context_;
    platform::AppContext::Scope scope_{context_};

public:
    testsupport::Sandbox sandbox;
    // The platform clock of a virtual-time world (not installed in a wall-clock one).
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<platform::SimHidManager> hid = platform::SimHidManager::create();
    std::shared_ptr<platform::SimUsbWatcher> usb = platform::SimUsbWatcher::create();
    // Raw handles on the simulated HID interfaces (a boot loader's interface that a flasher opens by path).
    std::shared_ptr<platform::SimRawHidAccess> rawHid = platform::SimRawHidAccess::create(hid);
    std::shared_ptr<platform::SimSerialPortList> serial = platform::SimSerialPortList::create();

private:
    Time time_;
    // The world's own clock: `clock`, or the real one of a wall-clock world.
    std::shared_ptr<platform::Clock> worldClock_;
    std::shared_ptr<platform::SimTiming> timing_;
    std::unique_ptr<VXHIDTools> hidTools_;
    std::unique_ptr<VXUSBTools> usbTools_;
    std::shared_ptr<VXDeviceManager> manager_;
};

} // namespace sim
