#include "chipsdk/control/MarloRemoteDevice.h"

#include "chipsdk/control/MarloLocalDevice.h"

#include <utility>

namespace chipsdk {

MarloRemoteDevice::MarloRemoteDevice(int handle, std::shared_ptr<GeneralHost> host,
                                     std::weak_ptr<MarloLocalDevice> local)
    : MarloBaseDevice(handle, std::move(host), "MarloRemoteDevice"), mLocal(std::move(local))
{
}

void MarloRemoteDevice::SetHandle(int handle)
{
    setHandleAndTag(handle, "MarloRemoteDevice");
    const auto controls = controlsSnapshot();
    for (std::size_t index = 0; index < kDeviceControlCount; ++index) {
        const auto kind = static_cast<DeviceControl>(index);
        if (kind == DeviceControl::LogDump || kind == DeviceControl::BtHidFota) continue;
        if (controls[index]) controls[index]->SetHandle(handle, controlName(kind));
    }
}

LEAStatusResult MarloRemoteDevice::status() const
{
    std::lock_guard<std::mutex> guard(mStatusLock);
    return mStatus;
}

void MarloRemoteDevice::setStatus(const LEAStatusResult& status)
{
    std::lock_guard<std::mutex> guard(mStatusLock);
    mStatus = status;
}

void MarloRemoteDevice::completeApi(const std::string& lockerKey)
{
    if (auto local = mLocal.lock()) local->completeApi(lockerKey);
}

void MarloRemoteDevice::clearApi(const std::string& lockerKey)
{
    if (auto local = mLocal.lock()) local->clearApi(lockerKey);
}

std::shared_ptr<ApiScheduler> MarloRemoteDevice::apiScheduler() const
{
    auto local = mLocal.lock();
    return local ? local->apiScheduler() : nullptr;
}

} // namespace chipsdk
