#pragma once

#include "chipsdk/records/registry/IDeviceRegistry.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace chipsdk {

// A device registry held in memory: the stand-in that tests install in place of the SDK facade,
// with devices added and changed by hand.
//
// Threads: every member may be called from any thread.
class InMemoryDeviceRegistry final : public IDeviceRegistry {
public:
    class Device final : public IRegisteredDevice {
    public:
        unsigned char GetConnectionMode() const override { return mConnectionMode.load(); }
        unsigned char GetRoleByte() const override { return mRoleByte.load(); }
        int GetChipFamily() const override { return mChipFamily.load(); }
        bool GetAgentChannelFlag() const override { return mAgentChannel.load(); }
        void SetConnectionMode(unsigned char mode) { mConnectionMode.store(mode); }
        void SetRoleByte(unsigned char roleByte) { mRoleByte.store(roleByte); }
        void SetChipFamily(int chipFamily) { mChipFamily.store(chipFamily); }
        void SetAgentChannelFlag(bool isAgentChannel) { mAgentChannel.store(isAgentChannel); }

    private:
        std::atomic<unsigned char> mConnectionMode{0};
        std::atomic<unsigned char> mRoleByte{0x80};
        std::atomic<int> mChipFamily{-1};
        std::atomic<bool> mAgentChannel{false};
    };

    // Adds (or replaces) the device of `handle`, with the values a new device object has.
    std::shared_ptr<Device> addDevice(unsigned short handle);
    void removeDevice(unsigned short handle);
    // Adds (or replaces) the remote device `remoteHandle` in the list of the local device of
    // `handle` (index handle >> 8).
    std::shared_ptr<Device> addRemoteDevice(unsigned short handle, unsigned short remoteHandle);
    void setRelayDst(MarloRelayDst destination);
    void setGameChatBalanceBlock(const GameChatBalanceBlock& block);

    std::shared_ptr<IRegisteredDevice> GetHandlerByHandle(unsigned short handle) const override;
    std::shared_ptr<IRegisteredDevice> GetRemoteDevice(unsigned short handle,
                                                       unsigned short remoteHandle) const override;
    MarloRelayDst GetRelayDst() const override;
    GameChatBalanceBlock GetGameChatBalanceBlock() const override;

private:
    mutable std::mutex mMutex;
    std::map<unsigned short, std::shared_ptr<Device>> mDevices;
    // Keyed by (local device index, remote handle).
    std::map<std::pair<unsigned short, unsigned short>, std::shared_ptr<Device>> mRemoteDevices;
    MarloRelayDst mRelayDst;
    GameChatBalanceBlock mBalanceBlock;
};

} // namespace chipsdk
