#pragma once

#include "devices/core/VXHIDDevice.h"
#include "firmware/DeviceWatch.h"
#include "firmware/UpdateEngine.h"
#include "platform/core/Clock.h"
#include "platform/power/PowerInhibitor.h"
#include "support/power/CountingInhibitor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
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
    ScriptedDeviceWatch watch;
    std::unique_ptr<firmware::UpdateEngine> engine;
};

} // namespace firmwaretest
