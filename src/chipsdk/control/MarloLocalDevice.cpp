#include "chipsdk/control/MarloLocalDevice.h"

#include "chipsdk/records/fota/FotaDataMap.h"

#include <algorithm>
#include <utility>

namespace chipsdk {

namespace {

bool namesDevice(uint8_t remoteId)
{
    return remoteId != 0 && remoteId != MarloLocalDevice::kNoRemoteId;
}

} // namespace

MarloLocalDevice::MarloLocalDevice(int handle, std::shared_ptr<GeneralHost> host)
    : MarloBaseDevice(handle, std::move(host), "MarloLocalDevice")
{
}

MarloLocalDevice::~MarloLocalDevice()
{
    std::vector<std::shared_ptr<MarloRemoteDevice>> remotes;
    {
        std::lock_guard<std::recursive_mutex> guard(mRemoteLock);
        remotes.swap(mRemoteDevices);
    }
    remotes.clear();
    destroyControl();
    if (auto host = getHost()) host->closeBus();
}

std::shared_ptr<MarloRemoteDevice> MarloLocalDevice::findByHandle(uint16_t handle) const
{
    for (const auto& remote : mRemoteDevices) {
        if (static_cast<uint16_t>(remote->GetHandle()) == handle) return remote;
    }
    return nullptr;
}

std::shared_ptr<MarloRemoteDevice> MarloLocalDevice::findByAddress(const std::vector<uint8_t>& address) const
{
    for (const auto& remote : mRemoteDevices) {
        if (remote->status().address == address) return remote;
    }
    return nullptr;
}

std::shared_ptr<MarloRemoteDevice> MarloLocalDevice::GetRemoteDevice(uint16_t handle) const
{
    std::lock_guard<std::recursive_mutex> guard(mRemoteLock);
    return findByHandle(handle);
}

std::shared_ptr<MarloBaseDevice> MarloLocalDevice::findRemoteDevice(uint16_t handle) const
{
    return GetRemoteDevice(handle);
}

std::size_t MarloLocalDevice::GetRemoteDeviceCount() const
{
    std::lock_guard<std::recursive_mutex> guard(mRemoteLock);
    return mRemoteDevices.size();
}

std::vector<uint8_t> MarloLocalDevice::QueryRemoteDeviceAddress(unsigned short handle) const
{
    std::lock_guard<std::recursive_mutex> guard(mRemoteLock);
    const auto remote = findByHandle(handle);
    return remote ? remote->status().address : std::vector<uint8_t>{};
}

uint16_t MarloLocalDevice::QueryRemoteDeviceHandle(const std::vector<uint8_t>& address) const
{
    std::lock_guard<std::recursive_mutex> guard(mRemoteLock);
    if (const auto remote = findByAddress(address)) return static_cast<uint16_t>(remote->GetHandle());
    return static_cast<uint16_t>((getHandle() & 0xFF00) | kNoRemoteId);
}

uint8_t MarloLocalDevice::QueryRemoteDeviceGroupId(const std::vector<uint8_t>& address) const
{
    std::lock_guard<std::recursive_mutex> guard(mRemoteLock);
    const auto remote = findByAddress(address);
    return remote ? remote->status().group_id : 0xFF;
}

int MarloLocalDevice::GetRemoteDeviceConnectionStatus(uint16_t handle) const
{
    std::lock_guard<std::recursive_mutex> guard(mRemoteLock);
    const auto remote = findByHandle(handle);
    return remote && remote->status().connection_status == 1 ? 1 : 0;
}

void MarloLocalDevice::SetRemoteDeviceConnectionStatus(uint16_t handle, uint8_t status)
{
    std::lock_guard<std::recursive_mutex> guard(mRemoteLock);
    for (const auto& remote : mRemoteDevices) {
        if (static_cast<uint16_t>(remote->GetHandle()) != handle) continue;
        LEAStatusResult record = remote->status();
        record.connection_status = status;
        remote->setStatus(record);
    }
}

std::vector<std::shared_ptr<MarloRemoteDevice>> MarloLocalDevice::GetRemoteDeviceList() const
{
    std::lock_guard<std::recursive_mutex> guard(mRemoteLock);
    return mRemoteDevices;
}

void MarloLocalDevice::UpdateRemoteDeviceStatus(const LEAStatusResult& report)
{
    const auto remoteId = static_cast<uint8_t>(report.remote_handle_id & 0xFF);
    const bool valid = namesDevice(remoteId);
    const auto newHandle = static_cast<uint16_t>((getHandle() & 0xFF00) | remoteId);

    std::lock_guard<std::recursive_mutex> guard(mRemoteLock);
    if (const auto known = findByAddress(report.address)) {
        if (valid && known->GetHandle() != newHandle) known->SetHandle(newHandle);
        LEAStatusResult record = known->status();
        record.group_id = report.group_id;
        record.attribute = report.attribute;
        if (valid) record.remote_handle_id = newHandle;
        record.connection_status = report.connection_status;
        record.link_type = report.link_type;
        known->setStatus(record);
        return;
    }
    // A new address: its remote id no longer belongs to the entry that held it.
    const auto holder = std::find_if(mRemoteDevices.begin(), mRemoteDevices.end(), [&](const auto& remote) {
        return static_cast<uint16_t>(remote->GetHandle()) == newHandle;
    });
    if (holder != mRemoteDevices.end()) mRemoteDevices.erase(holder);
    if (!valid) return;
    mRemoteDevices.push_back(makeRemoteDevice(newHandle, report));
}

std::shared_ptr<MarloRemoteDevice> MarloLocalDevice::makeRemoteDevice(uint16_t handle, const LEAStatusResult& report)
{
    auto remote = std::make_shared<MarloRemoteDevice>(handle, getHost(), weak_from_this());
    LEAStatusResult record = report;
    record.remote_handle_id = handle;
    remote->setStatus(record);
    // The local device's settings as they are now; later changes do not reach the remote device.
    remote->registerUpdateApiResultCallback(getUpdateApiResultCallback());
    remote->setTargetDevice(getTargetDevice());
    remote->setConnectedDeviceType(getConnectedDeviceType());
    remote->SetConnectionMode(GetConnectionModeValue());
    remote->SetChipFamily(GetChipFamily());
    remote->SetProductCategory(GetProductCategory());
    auto fotaMap = FotaDataMap::getInstance();
    const auto localData = fotaMap->GetFotaData(static_cast<short>(getHandle()));
    const auto remoteData = fotaMap->GetFotaData(static_cast<short>(handle));
    if (localData && remoteData) remoteData->mFotaMode.store(localData->mFotaMode.load());
    return remote;
}

} // namespace chipsdk
