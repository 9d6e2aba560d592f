#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"

namespace chipsdk {

std::shared_ptr<InMemoryDeviceRegistry::Device> InMemoryDeviceRegistry::addDevice(unsigned short handle)
{
    auto device = std::make_shared<Device>();
    std::lock_guard lock(mMutex);
    mDevices[handle] = device;
    return device;
}

void InMemoryDeviceRegistry::removeDevice(unsigned short handle)
{
    std::lock_guard lock(mMutex);
    mDevices.erase(handle);
}

std::shared_ptr<InMemoryDeviceRegistry::Device> InMemoryDeviceRegistry::addRemoteDevice(unsigned short handle,
                                                                                        unsigned short remoteHandle)
{
    auto device = std::make_shared<Device>();
    std::lock_guard lock(mMutex);
    mRemoteDevices[{static_cast<unsigned short>(handle >> 8), remoteHandle}] = device;
    return device;
}

void InMemoryDeviceRegistry::setRelayDst(MarloRelayDst destination)
{
    std::lock_guard lock(mMutex);
    mRelayDst = destination;
}

std::shared_ptr<IRegisteredDevice> InMemoryDeviceRegistry::GetHandlerByHandle(unsigned short handle) const
{
    std::lock_guard lock(mMutex);
    const auto found = mDevices.find(handle);
    if (found == mDevices.end()) return nullptr;
    return found->second;
}

std::shared_ptr<IRegisteredDevice> InMemoryDeviceRegistry::GetRemoteDevice(unsigned short handle,
                                                                           unsigned short remoteHandle) const
{
    std::lock_guard lock(mMutex);
    const auto found = mRemoteDevices.find({static_cast<unsigned short>(handle >> 8), remoteHandle});
    if (found == mRemoteDevices.end()) return nullptr;
    return found->second;
}

MarloRelayDst InMemoryDeviceRegistry::GetRelayDst() const
{
    std::lock_guard lock(mMutex);
    return mRelayDst;
}

void InMemoryDeviceRegistry::setGameChatBalanceBlock(const GameChatBalanceBlock& block)
{
    std::lock_guard lock(mMutex);
    mBalanceBlock = block;
}

GameChatBalanceBlock InMemoryDeviceRegistry::GetGameChatBalanceBlock() const
{
    std::lock_guard lock(mMutex);
    return mBalanceBlock;
}

} // namespace chipsdk
