#pragma once

#include "devices/update/EngineFixture.h"

#include "devices/core/ProductTable.h"
#include "devices/update/UpdateEngine.h"
#include "platform/power/PowerInhibitor.h"
#include "support/EventLoop.h"
#include "support/sim/SimEnvironment.h"

#include <memory>
#include <type_traits>

namespace firmwaretest {

// A simulated device of one family, found by the device manager, and an engine that follows
// the manager's arrivals and removals: a flasher runs against it as it would in the application.
// The engine is the world's context's (firmware::UpdateEngine::shared()), as in the application.
//
//   FlasherWorld<sim::SimWebcam> world(21);          // a device of type 21
//   firmware::UpdateRun run = world.engine->start(flasher, world.record, log.listener());
//   world.runUntil([&] { return !log.results.empty(); });
//
// The clock does not move by itself: pauses wait until the test advances it (advance()), or
// until autoAdvance() lets every pause pass at once.
//
// Threads: main thread.
template <class Simulator>
class FlasherWorld {
public:
    explicit FlasherWorld(std::uint64_t deviceType, sim::SimIdentity identity = Simulator::defaultIdentity())
    {
        platform::PowerInhibitor::setInstance(inhibitor);
        identity.productId = devices::productRow(deviceType).hid.begin()->id;
        // Simulators of families with several models take the model before the identity.
        if constexpr (std::is_constructible_v<Simulator, std::shared_ptr<platform::SimHidManager>,
                                              std::shared_ptr<platform::SimUsbWatcher>, sim::SimIdentity>)
            device = std::make_unique<Simulator>(world.hid, world.usb, identity);
        else
            device = std::make_unique<Simulator>(world.hid, world.usb, Simulator::kFlashedModel, identity);
        device->plug();
        world.startManager();
        world.settle();
        record = std::dynamic_pointer_cast<VXHIDDevice>(world.recordFor(*device));
        engine = std::make_shared<firmware::UpdateEngine>(firmware::FlashAccess::of(world.context()), removals,
                                                          firmware::UpdateEngine::createWorker(), world.clock);
        world.context().set(engine);
    }
    ~FlasherWorld()
    {
        world.context().set<firmware::UpdateEngine>(nullptr);
        engine.reset();
        testsupport::processPendingEvents();
        platform::PowerInhibitor::setInstance(nullptr);
    }

    void autoAdvance() { world.clock->setAutoAdvance(true); }
    // Runs the main queue and what falls due until `condition` holds (the event wait's bound for what must
    // happen: on a loaded machine the worker may take seconds to reach its next pause).
    bool runUntil(const std::function<bool()>& condition)
    {
        return testsupport::processEventsUntil([&] {
            world.clock->runDue();
            return condition();
        });
    }
    // Lets the run move (advancing the clock by `stepMs` whenever the worker pauses) until
    // `condition` holds: with steps of 1 ms the test acts at exactly that point of the run.
    bool runTo(const std::function<bool()>& condition, std::int64_t stepMs = 1)
    {
        return runUntil([&] {
            // What pausing() delivers may be what the condition waits for.
            if (!condition() && pausing() && !condition()) world.clock->advanceMs(stepMs);
            return condition();
        });
    }
    // True once the worker waits on the platform clock, in a pause or for the device until a time-out or
    // a resend, with nothing on its way to it: what the device has already sent (posted to the main
    // thread before the worker began to wait) is delivered first, and a worker it wakes is no longer
    // waiting. A loop that moves time only then never moves it while the worker works or is about to.
    bool pausing()
    {
        if (world.clock->sleepingThreads() == 0) return false;
        testsupport::processPendingEvents();
        return world.clock->sleepingThreads() > 0;
    }
    // Moves the clock in steps, letting the worker run between them.
    void advance(std::int64_t totalMs, std::int64_t stepMs = 100)
    {
        for (std::int64_t done = 0; done < totalMs; done += stepMs) {
            world.advanceMs(std::min(stepMs, totalMs - done));
            testsupport::processPendingEvents();
        }
    }
    // The device leaves, and the manager and engine hear it.
    void unplug()
    {
        device->unplug();
        world.settle();
    }
    // The device comes back (announced by the manager after its 1 s delay).
    void replug(const sim::SimIdentity& identity)
    {
        device->setIdentity(identity);
        device->plug();
        world.settle();
        // The manager takes the device in on a later turn of the main loop, and a loaded machine
        // may need more than one settle for it; its announcement's delay counts from there, so a
        // test that moves the clock next must wait for it. A device the manager never lists costs
        // the wait's bound and nothing else.
        testsupport::processEventsUntil([&] { return world.recordFor(*device) != nullptr; });
    }

    sim::SimEnvironment world;
    // The engine's watch over the manager: a test may hold the removals it hears back.
    std::shared_ptr<HeldRemovalWatch> removals = std::make_shared<HeldRemovalWatch>();
    std::shared_ptr<CountingInhibitor> inhibitor = std::make_shared<CountingInhibitor>();
    std::unique_ptr<Simulator> device;
    std::shared_ptr<VXHIDDevice> record;
    std::shared_ptr<firmware::UpdateEngine> engine;
};

} // namespace firmwaretest
