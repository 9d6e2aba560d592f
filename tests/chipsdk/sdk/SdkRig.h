#pragma once

#include "chipsdk/base/BaseMessage.h"
#include "chipsdk/base/VirtualSdkClock.h"
#include "chipsdk/control/MarloLocalDevice.h"
#include "chipsdk/engine/EngineTaskFactory.h"
#include "chipsdk/link/FakeHidBackend.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/sdk/ZozevaVEV.h"
#include "support/sim/chip/ChipResponder.h"
#include "support/sim/chip/SimulatedChip.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdkrig {

using namespace chipsdk;

// Every record that reaches the api-result callback (a plain function, so the records are process-wide).
class ApiRecords {
public:
    static ApiRecords& instance()
    {
        static ApiRecords records;
        return records;
    }
    static void callback(BaseMessage message) { instance().add(message); }

    void add(const BaseMessage& message)
    {
        {
            std::lock_guard<std::mutex> guard(mLock);
            mValues.push_back(message);
        }
        mChanged.notify_all();
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(mLock);
        mValues.clear();
    }
    // The records that end calls (any status but STATUS_NOTIFY), waiting until there are at least `count`.
    std::vector<BaseMessage> waitForFinals(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mLock);
        std::vector<BaseMessage> found;
        mChanged.wait(lock, [&] {
            found.clear();
            for (const BaseMessage& message : mValues)
                if (message.status != STATUS_NOTIFY) found.push_back(message);
            return found.size() >= count;
        });
        return found;
    }
    // Every record so far, progress included.
    std::vector<BaseMessage> all()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mValues;
    }
    std::vector<BaseMessage> finals()
    {
        std::lock_guard<std::mutex> guard(mLock);
        std::vector<BaseMessage> found;
        for (const BaseMessage& message : mValues)
            if (message.status != STATUS_NOTIFY) found.push_back(message);
        return found;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<BaseMessage> mValues;
};

// The last record of a call is handed over first and the scheduler released just after it, on the thread that
// handed it over: give that thread its moment (the wait ends as soon as the scheduler is free).
inline bool schedulerReleased(const std::shared_ptr<ApiScheduler>& scheduler)
{
    for (int tries = 0; tries < 5000 && scheduler->isBusy(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !scheduler->isBusy();
}

// An SDK registry of its own, put in force for the test (for the flat functions too), over a fake HID backend into
// which simulated chips are plugged; the SDK clock is virtual so that no engine time-out fires unless the test moves
// time. The engine's own operations find no task factory unless the test installs one.
class SdkRig {
public:
    static constexpr uint16_t kVendor = 0x0E8D;
    static constexpr uint16_t kProduct = 0x0608;

    SdkRig() { ApiRecords::instance().clear(); }
    ~SdkRig()
    {
        sdk->closeSDK();
        EngineTaskFactory::install(std::move(mPreviousFactory));
    }
    SdkRig(const SdkRig&) = delete;
    SdkRig& operator=(const SdkRig&) = delete;

    // Plugs a simulated chip with these ids (which answers nothing unless the test gives it a handler).
    std::shared_ptr<chipsim::SimulatedChip> plug(uint16_t vendor = kVendor, uint16_t product = kProduct)
    {
        auto chip = std::make_shared<chipsim::SimulatedChip>();
        HidDeviceInfo info;
        info.vendorId = vendor;
        info.productId = product;
        info.usagePage = 0xFF00;
        info.path = "/dev/hidraw" + std::to_string(mPlugged++);
        backend->plug(info, chip);
        return chip;
    }
    // Creates the device of these ids with fast host pacing and the records' callback; returns it (or nothing).
    std::shared_ptr<MarloLocalDevice> create(uint16_t vendor = kVendor, uint16_t product = kProduct)
    {
        const int handle = sdk->CreateHandler(vendor, product);
        if (handle < 0) return nullptr;
        auto device = sdk->GetLocalDeviceByHandle(static_cast<uint16_t>(handle));
        HostTimings timings;
        timings.rxCycle = std::chrono::microseconds(200);
        timings.reportPause = std::chrono::microseconds(0);
        device->getHost()->setTimings(timings);
        device->getHost()->scheduler().setNextItemPause(std::chrono::microseconds(0));
        device->registerUpdateApiResultCallback(&ApiRecords::callback);
        return device;
    }
    // Plugs a chip, creates its device and opens it. The chip answers nothing unless `answering` attaches the
    // settings responder to it.
    std::shared_ptr<MarloLocalDevice> open(uint16_t vendor = kVendor, uint16_t product = kProduct,
                                           bool answering = false)
    {
        chip = plug(vendor, product);
        if (answering) responder.attach(*chip);
        auto device = create(vendor, product);
        if (device) device->initializeDevice();
        return device;
    }

    static std::shared_ptr<BaseApiScheduleData> call(int api, uint16_t handle, const std::string& lockerKey,
                                                     int priority = 0)
    {
        auto data = std::make_shared<BaseApiScheduleData>();
        data->priority = priority;
        data->lockerKey = lockerKey;
        data->apiObject = ApiObject(static_cast<MarloApi>(api));
        data->apiObject.handle = handle;
        return data;
    }

    ApiRecords& records = ApiRecords::instance();
    std::shared_ptr<VirtualSdkClock> clock = std::make_shared<VirtualSdkClock>();
    ScopedSdkClock clockInForce{clock};
    std::shared_ptr<FakeHidBackend> backend = std::make_shared<FakeHidBackend>();
    std::shared_ptr<ZozevaVEV> sdk = std::make_shared<ZozevaVEV>(backend);
    ScopedZozevaVEV sdkInForce{sdk};
    std::shared_ptr<chipsim::SimulatedChip> chip;
    chipsim::ChipResponder responder;

private:
    std::shared_ptr<IEngineTaskFactory> mPreviousFactory = EngineTaskFactory::install(nullptr);
    int mPlugged = 0;
};

} // namespace sdkrig
