#pragma once

#include "chipsdk/base/VirtualSdkClock.h"
#include "chipsdk/engine/MarloCommonControl.h"
#include "chipsdk/link/FakeHidBackend.h"
#include "chipsdk/link/GeneralHost.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"
#include "support/sim/chip/ChipResponder.h"
#include "support/sim/chip/SimulatedChip.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace taskrig {

using Bytes = std::vector<uint8_t>;
using namespace chipsdk;

// Every record a control reports, with waits on a condition instead of on time.
class Records {
public:
    void add(const BaseMessage& message)
    {
        {
            std::lock_guard<std::mutex> guard(mLock);
            mValues.push_back(message);
        }
        mChanged.notify_all();
    }
    // Waits for the `index`-th record (from 0) that ends an API call (any status but STATUS_NOTIFY).
    BaseMessage waitForFinal(std::size_t index)
    {
        std::unique_lock<std::mutex> lock(mLock);
        BaseMessage found;
        mChanged.wait(lock, [&] {
            std::size_t seen = 0;
            for (const BaseMessage& message : mValues) {
                if (message.status == STATUS_NOTIFY) continue;
                if (seen++ == index) {
                    found = message;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    std::vector<BaseMessage> finals()
    {
        std::lock_guard<std::mutex> guard(mLock);
        std::vector<BaseMessage> out;
        for (const BaseMessage& message : mValues)
            if (message.status != STATUS_NOTIFY) out.push_back(message);
        return out;
    }
    std::size_t finalCount() { return finals().size(); }
    std::size_t countOf(uint32_t code)
    {
        std::lock_guard<std::mutex> guard(mLock);
        std::size_t found = 0;
        for (const BaseMessage& message : mValues)
            if (message.code == code) ++found;
        return found;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<BaseMessage> mValues;
};

// A settings task against the simulated chip: the engine (MarloCommonControl) over the real host, the fake HID
// backend and the chip's settings responder; a device registry with the device of the rig's handle; the SDK
// clock virtual, so that a command the chip leaves unanswered fails when the test moves time, not on its own.
class TaskRig {
public:
    static constexpr unsigned short kHandle = 0x0100;

    explicit TaskRig(unsigned short handle = kHandle) : handle(handle)
    {
        device = registry->addDevice(handle);
        responder.attach(*chip);
        HidDeviceInfo info;
        info.vendorId = 0x0E8D;
        info.productId = 0x0608;
        info.usagePage = 0xFF00;
        info.path = "/dev/hidraw0";
        backend->plug(info, chip);
        host = std::make_shared<GeneralHost>(
            handle, std::make_shared<LinkParam>(LinkTypeEnum::HID, 59, 0x0E8D, 0x0608, ""), backend);
        HostTimings timings;
        timings.rxCycle = std::chrono::microseconds(100);
        timings.reportPause = std::chrono::microseconds(0);
        host->setTimings(timings);
        host->scheduler().setNextItemPause(std::chrono::microseconds(0));
        host->openBus();
        host->start();
        control = std::make_unique<MarloCommonControl>(handle, host, nullptr);
        control->init();
        control->setResultObserver([this](const BaseMessage& message) { records.add(message); });
    }
    ~TaskRig()
    {
        control->destroy();
        control.reset();
        host->closeBus();
    }
    TaskRig(const TaskRig&) = delete;
    TaskRig& operator=(const TaskRig&) = delete;

    // Puts a settings control of the given kind in place of the plain engine, built and started as the device
    // builds it, and returns it.
    template <typename Control>
    Control& useControl()
    {
        control->destroy();
        auto made = std::make_unique<Control>(handle, host, nullptr);
        Control& placed = *made;
        control = std::move(made);
        control->init();
        control->setResultObserver([this](const BaseMessage& message) { records.add(message); });
        return placed;
    }

    // Runs a task with its report flag set and returns the record that ends it.
    BaseMessage run(const std::shared_ptr<MarloBaseTask>& task)
    {
        task->mIsNeedReport = true;
        const std::size_t before = records.finalCount();
        control->addTask(task);
        return records.waitForFinal(before);
    }
    // Runs a task as its creator left it and waits until it is done: a marker task without commands, queued
    // behind it, ends its call at once when its turn comes. Returns the records that ended calls meanwhile, the
    // marker's excluded.
    std::vector<BaseMessage> runQuietly(const std::shared_ptr<MarloBaseTask>& task)
    {
        const std::size_t before = records.finalCount();
        auto marker = std::make_shared<MarloBaseTask>(handle, TaskEnum::READ_NV);
        marker->mName = "Marker";
        marker->mIsNeedReport = true;
        control->addTask(task);
        control->addTask(marker);
        std::vector<BaseMessage> ended;
        for (std::size_t index = before;; ++index) {
            const BaseMessage message = records.waitForFinal(index);
            if (message.textString().rfind("Marker", 0) == 0) return ended;
            ended.push_back(message);
        }
    }
    // Runs a task one of whose commands gets no answer it takes: once the chip has received `framesSent` frames
    // of the task (the last of them the unanswered one), moves time window by window until the engine gives up.
    // After each resend the engine announces, time stands still until the resent frame has reached the chip; an
    // answer the chip does give (a refusal, "not connected") is dealt with by the host before time moves.
    BaseMessage runUnanswered(const std::shared_ptr<MarloBaseTask>& task, std::chrono::milliseconds window,
                              std::size_t framesSent = 1)
    {
        task->mIsNeedReport = true;
        const std::size_t before = records.finalCount();
        const std::size_t framesBefore = chip->receivedFrames().size();
        const std::size_t resentBefore = records.countOf(MarloCommonControl::kCodeResent);
        control->addTask(task);
        chip->waitForFrames(framesBefore + framesSent);
        chip->waitUntilAnswersTaken(framesBefore + framesSent);
        for (int attempt = 0; attempt < 16 && records.finalCount() == before; ++attempt) {
            clock->advance(window);
            const std::size_t resent = records.countOf(MarloCommonControl::kCodeResent) - resentBefore;
            if (records.finalCount() == before) {
                chip->waitForFrames(framesBefore + framesSent + resent);
                chip->waitUntilAnswersTaken(framesBefore + framesSent + resent);
            }
        }
        return records.waitForFinal(before);
    }

    // The frames the chip received, recipient byte first.
    std::vector<Bytes> frames() const { return chip->receivedFrames(); }
    static std::vector<std::string> tags(const std::shared_ptr<MarloBaseTask>& task)
    {
        std::vector<std::string> out;
        for (const auto& packet : task->getTaskCmdList()) out.push_back(packet->mTag);
        return out;
    }

    unsigned short handle;
    std::shared_ptr<VirtualSdkClock> clock = std::make_shared<VirtualSdkClock>();
    ScopedSdkClock clockInForce{clock};
    std::shared_ptr<InMemoryDeviceRegistry> registry = std::make_shared<InMemoryDeviceRegistry>();
    ScopedDeviceRegistry registryInForce{registry};
    std::shared_ptr<InMemoryDeviceRegistry::Device> device;
    std::shared_ptr<FakeHidBackend> backend = std::make_shared<FakeHidBackend>();
    std::shared_ptr<chipsim::SimulatedChip> chip = std::make_shared<chipsim::SimulatedChip>();
    chipsim::ChipResponder responder;
    std::shared_ptr<GeneralHost> host;
    std::unique_ptr<MarloCommonControl> control;
    Records records;
};

inline Bytes operator+(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A frame as the chip receives it: [recipient][05 5A length][id][payload].
inline Bytes sent(uint8_t recipient, uint16_t rcpId, const Bytes& payload)
{
    Bytes frame{recipient};
    const Bytes rcp = chipsim::SimulatedChip::rcpFrame(0x5A, rcpId, payload);
    frame.insert(frame.end(), rcp.begin(), rcp.end());
    return frame;
}

// A frame relayed to the partner: the relay wrapper to `destination`, then the partner's own frame.
inline Bytes relayed(uint8_t recipient, MarloRelayDst destination, uint16_t rcpId, const Bytes& payload)
{
    const Bytes inner = chipsim::SimulatedChip::rcpFrame(0x5A, rcpId, payload);
    Bytes outer{destination.dstType, destination.dstId};
    outer.insert(outer.end(), inner.begin(), inner.end());
    return sent(recipient, 0x0D01, outer);
}

} // namespace taskrig
