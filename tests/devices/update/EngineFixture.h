#pragma once

#include "devices/core/VXHIDDevice.h"
#include "devices/update/DeviceWatch.h"
#include "devices/update/Flasher.h"
#include "devices/update/UpdateEngine.h"
#include "platform/core/Clock.h"
#include "platform/power/PowerInhibitor.h"
#include "support/power/CountingInhibitor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace firmwaretest {

// A device watch the test drives: it says which device arrived or left.
class ScriptedDeviceWatch final : public firmware::DeviceWatch {
public:
    Token watch(Handlers handlers) override;
    void unwatch(Token token) override;
    void arrive(const VXUSBDevicePtr& device);
    void remove(const VXUSBDevicePtr& device);
    std::size_t watchers() const { return handlers_.size(); }

private:
    std::map<Token, Handlers> handlers_;
    Token next_ = 1;
};

// The application's watch over the device manager, whose removals the test may hold back: while
// held, a removal reaches the engine only when the test lets it go, so that a run meets its
// device's going in the order the test chooses (the removal heard after the failure it caused, or
// after the run's end). Arrivals always pass.
class HeldRemovalWatch final : public firmware::DeviceWatch {
public:
    HeldRemovalWatch();
    Token watch(Handlers handlers) override;
    void unwatch(Token token) override;
    void hold(bool on) { holding_ = on; }
    // Hands the held removals on, in their order.
    void release();
    std::size_t held() const { return held_.size(); }

private:
    std::shared_ptr<firmware::DeviceWatch> inner_;
    std::map<Token, Handlers> handlers_;
    std::vector<std::pair<Token, VXUSBDevicePtr>> held_;
    bool holding_ = false;
};

// Counts the keep-awake inhibitions taken and given back.
using testsupport::CountingInhibitor;

// What a run told its listener, in order.
struct RunLog {
    std::vector<firmware::Phase> phases;
    std::vector<int> progress;
    std::vector<firmware::UpdateResult> results;
    // Calls that did not come on the main thread (there must be none).
    int callsOffMain = 0;
    firmware::UpdateListener listener();
};

// The steps a run's worker has begun. A test that must act while the run is in a given step
// (a device unplugged while its answer is awaited) waits for the step itself: what the device
// has seen only says the step before it is about to end, and the worker may not be past it yet.
//
//   StepTrace trace;
//   run = engine->start(trace.follow(flasher), device, log.listener());
//   world.runTo([&] { return trace.begun("root answer"); });
//
// Threads: steps tell it on the worker; begun() is asked on any thread.
class StepTrace {
public:
    // `flasher`, with each step telling this trace when the worker begins it.
    firmware::Flasher follow(firmware::Flasher flasher) const;
    bool begun(const QString& step) const;

private:
    struct Begun {
        std::mutex mutex;
        std::vector<QString> steps;
    };
    // Shared with the steps, which may outlive the trace when a test stops early.
    std::shared_ptr<Begun> begun_ = std::make_shared<Begun>();
};

// An engine on a virtual clock (advancing by itself in sleeps) with a scripted device watch.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Processes events until the run has told its end (or a few seconds of real time pass).
    bool waitForEnd(const RunLog& log);
    // Moves the virtual clock in steps, letting the worker and the main queue move between them.
    void advance(std::int64_t totalMs, std::int64_t stepMs = 10);
    // A HID record with the identity of a device at `location`.
    static std::shared_ptr<VXHIDDevice> makeDevice(std::uint32_t location, const QString& serial,
                                                   std::uint16_t productId = 0x0049);

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<CountingInhibitor> inhibitor = std::make_shared<CountingInhibitor>();
    // The engine shares the watch; the test scripts it through `watch`.
    std::shared_ptr<ScriptedDeviceWatch> sharedWatch = std::make_shared<ScriptedDeviceWatch>();
    ScriptedDeviceWatch& watch = *sharedWatch;
    std::unique_ptr<firmware::UpdateEngine> engine;
};

} // namespace firmwaretest
