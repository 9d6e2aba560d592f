#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"

#include <algorithm>

namespace chipsdk {

namespace {

constexpr unsigned short kLowByte = 0x00FF;

// The dongle's numbers that name no remote device.
bool namesNoDevice(unsigned short remoteId)
{
    return remoteId == 0 || remoteId == 0xFF;
}

unsigned short localHandleOf(unsigned short handle)
{
    return static_cast<unsigned short>(handle & 0xFF00);
}

} // namespace

void InMemoryDeviceRegistry::Device::inheritFrom(const Device& local)
{
    mConnectionMode.store(local.mConnectionMode.load());
    mChipFamily.store(local.mChipFamily.load());
    mConnectedDeviceType.store(local.mConnectedDeviceType.load());
    mProductCategory.store(local.mProductCategory.load());
    mTargetDevice.store(local.mTargetDevice.load());
}

void InMemoryDeviceRegistry::RemoteTable::UpdateRemoteDeviceStatus(const LEAStatusResult& status)
{
    const unsigned short remoteId = status.remote_handle_id & kLowByte;
    std::lock_guard<std::mutex> guard(mMutex);
    auto sameAddress = std::find_if(mEntries.begin(), mEntries.end(),
                                    [&](const Entry& entry) { return entry.status.address == status.address; });
    if (sameAddress != mEntries.end()) {
        if (!namesNoDevice(remoteId)) sameAddress->status.remote_handle_id = remoteId;
        sameAddress->status.group_id = status.group_id;
        sameAddress->status.attribute = status.attribute;
        sameAddress->status.connection_status = status.connection_status;
        sameAddress->status.link_type = status.link_type;
        return;
    }
    mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(),
                                  [&](const Entry& entry) { return entry.status.remote_handle_id == remoteId; }),
                   mEntries.end());
    if (namesNoDevice(remoteId)) return;
    Entry entry{status, std::make_shared<Device>()};
    entry.status.remote_handle_id = remoteId;
    if (mLocal) entry.device->inheritFrom(*mLocal);
    mEntries.push_back(std::move(entry));
}

void InMemoryDeviceRegistry::RemoteTable::setLocal(std::shared_ptr<Device> local)
{
    std::lock_guard<std::mutex> guard(mMutex);
    mLocal = std::move(local);
}

std::size_t InMemoryDeviceRegistry::RemoteTable::GetRemoteDeviceCount() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mEntries.size();
}

std::vector<std::uint8_t> InMemoryDeviceRegistry::RemoteTable::QueryRemoteDeviceAddress(unsigned short handle) const
{
    std::lock_guard<std::mutex> guard(mMutex);
    for (const Entry& entry : mEntries) {
        if (entry.status.remote_handle_id == (handle & kLowByte)) return entry.status.address;
    }
    return {};
}

std::shared_ptr<InMemoryDeviceRegistry::Device> InMemoryDeviceRegistry::RemoteTable::find(unsigned short handle) const
{
    std::lock_guard<std::mutex> guard(mMutex);
    for (const Entry& entry : mEntries) {
        if (entry.status.remote_handle_id == (handle & kLowByte)) return entry.device;
    }
    return nullptr;
}

std::shared_ptr<InMemoryDeviceRegistry::Device> InMemoryDeviceRegistry::RemoteTable::add(unsigned short handle)
{
    const unsigned short remoteId = handle & kLowByte;
    std::lock_guard<std::mutex> guard(mMutex);
    mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(),
                                  [&](const Entry& entry) { return entry.status.remote_handle_id == remoteId; }),
                   mEntries.end());
    Entry entry{LEAStatusResult(), std::make_shared<Device>()};
    entry.status.remote_handle_id = remoteId;
    mEntries.push_back(entry);
    return entry.device;
}

std::vector<InMemoryDeviceRegistry::RemoteTable::Entry> InMemoryDeviceRegistry::RemoteTable::entries() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mEntries;
}

std::shared_ptr<InMemoryDeviceRegistry::Device> InMemoryDeviceRegistry::addDevice(unsigned short handle)
{
    auto device = std::make_shared<Device>();
    std::lock_guard lock(mMutex);
    mDevices[handle] = device;
    if ((handle & kLowByte) == 0) tableLocked(handle)->setLocal(device);
    return device;
}

void InMemoryDeviceRegistry::removeDevice(unsigned short handle)
{
    std::lock_guard lock(mMutex);
    mDevices.erase(handle);
}

std::shared_ptr<InMemoryDeviceRegistry::RemoteTable> InMemoryDeviceRegistry::tableLocked(unsigned short handle)
{
    std::shared_ptr<RemoteTable>& table = mRemoteTables[handle >> 8];
    if (!table) {
        const auto local = mDevices.find(localHandleOf(handle));
        table = std::make_shared<RemoteTable>(local == mDevices.end() ? nullptr : local->second);
    }
    return table;
}

std::shared_ptr<InMemoryDeviceRegistry::RemoteTable> InMemoryDeviceRegistry::remoteTable(unsigned short handle)
{
    std::lock_guard lock(mMutex);
    return tableLocked(handle);
}

std::shared_ptr<InMemoryDeviceRegistry::Device> InMemoryDeviceRegistry::addRemoteDevice(unsigned short handle,
                                                                                        unsigned short remoteHandle)
{
    std::shared_ptr<RemoteTable> table = remoteTable(handle);
    return table->add(remoteHandle);
}

std::shared_ptr<IRegisteredDevice> InMemoryDeviceRegistry::GetHandlerByHandle(unsigned short handle) const
{
    std::shared_ptr<RemoteTable> table;
    {
        std::lock_guard lock(mMutex);
        const auto found = mDevices.find(handle);
        if (found != mDevices.end()) return found->second;
        if ((handle & kLowByte) == 0) return nullptr;
        const auto tableFound = mRemoteTables.find(handle >> 8);
        if (tableFound == mRemoteTables.end()) return nullptr;
        table = tableFound->second;
    }
    return table->find(handle);
}

std::shared_ptr<IRegisteredDevice> InMemoryDeviceRegistry::GetRemoteDevice(unsigned short handle,
                                                                           unsigned short remoteHandle) const
{
    std::shared_ptr<RemoteTable> table;
    {
        std::lock_guard lock(mMutex);
        const auto found = mRemoteTables.find(handle >> 8);
        if (found == mRemoteTables.end()) return nullptr;
        table = found->second;
    }
    return table->find(remoteHandle);
}

std::shared_ptr<ILocalDevice> InMemoryDeviceRegistry::GetLocalHandlerByHandle(unsigned short handle) const
{
    std::lock_guard lock(mMutex);
    if (mDevices.find(localHandleOf(handle)) == mDevices.end()) return nullptr;
    const auto found = mRemoteTables.find(handle >> 8);
    return found == mRemoteTables.end() ? nullptr : found->second;
}

MarloRelayDst InMemoryDeviceRegistry::GetRelayDst() const
{
    std::lock_guard lock(mMutex);
    return mRelayDst;
}

void InMemoryDeviceRegistry::SetRelayDst(MarloRelayDst destination)
{
    std::lock_guard lock(mMutex);
    mRelayDst = destination;
}

} // namespace chipsdk
