#pragma once

#include "chipsdk/records/registry/IDeviceRegistry.h"
#include "chipsdk/records/registry/ISettingsDevice.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace chipsdk {

// A device registry held in memory: the stand-in that tests install in place of the SDK facade,
// with devices added and changed by hand, and remote-device tables kept as the LE Audio tasks report them.
//
// Threads: every member may be called from any thread.
class InMemoryDeviceRegistry final : public IDeviceRegistry {
public:
    class Device final : public IRegisteredDevice, public ISettingsDevice {
    public:
        unsigned char GetConnectionMode() const override { return mConnectionMode.load(); }
        unsigned char GetRoleByte() const override { return mRoleByte.load(); }
        int GetChipFamily() const override { return mChipFamily.load(); }
        bool GetAgentChannelFlag() const override { return mAgentChannel.load(); }
        int GetConnectedDeviceType() const override { return mConnectedDeviceType.load(); }
        bool IsPartnerExisting() const override { return mPartnerExisting.load(); }
        int GetDeviceType() const override { return mDeviceType.load(); }
        int GetProductCategory() const override { return mProductCategory.load(); }
        int GetTargetDevice() const override { return mTargetDevice.load(); }
        int GetDongleLinkType() const override { return mDongleLinkType.load(); }

        void SetPartnerExisting(bool value) override { mPartnerExisting.store(value); }
        void SetAgentChannelFlag(bool isAgentChannel) override { mAgentChannel.store(isAgentChannel); }
        void SetDeviceType(int value) override { mDeviceType.store(value); }
        void SetChipFamily(int chipFamily) override { mChipFamily.store(chipFamily); }
        void SetProductCategory(int value) override { mProductCategory.store(value); }
        void SetDongleLinkType(int value) override { mDongleLinkType.store(value); }
        void SetConnectionMode(unsigned char mode) { mConnectionMode.store(mode); }
        void SetRoleByte(unsigned char roleByte) override { mRoleByte.store(roleByte); }
        void SetConnectedDeviceType(int value) { mConnectedDeviceType.store(value); }
        void SetTargetDevice(int value) { mTargetDevice.store(value); }

        // Copies the values a new remote device starts with from its local device.
        void inheritFrom(const Device& local);

    private:
        std::atomic<unsigned char> mConnectionMode{0};
        std::atomic<unsigned char> mRoleByte{0x80};
        std::atomic<int> mChipFamily{-1};
        std::atomic<bool> mAgentChannel{false};
        std::atomic<int> mConnectedDeviceType{0};
        std::atomic<bool> mPartnerExisting{false};
        std::atomic<int> mDeviceType{-1};
        std::atomic<int> mProductCategory{16};
        std::atomic<int> mTargetDevice{0};
        std::atomic<int> mDongleLinkType{0};
    };

    // The remote-device table of one local device.
    class RemoteTable final : public ILocalDevice {
    public:
        struct Entry {
            LEAStatusResult status;
            std::shared_ptr<Device> device;
        };

        explicit RemoteTable(std::shared_ptr<Device> local) : mLocal(std::move(local)) {}
        void setLocal(std::shared_ptr<Device> local);

        void UpdateRemoteDeviceStatus(const LEAStatusResult& status) override;
        std::size_t GetRemoteDeviceCount() const override;
        std::vector<std::uint8_t> QueryRemoteDeviceAddress(unsigned short handle) const override;

        // The remote device whose handle has the low byte of `handle`, or nothing.
        std::shared_ptr<Device> find(unsigned short handle) const;
        // Adds (or replaces) the remote device with the low byte of `handle`, with a new device's values.
        std::shared_ptr<Device> add(unsigned short handle);
        std::vector<Entry> entries() const;

    private:
        std::shared_ptr<Device> mLocal; // may be null: a table for an index with no local device added
        mutable std::mutex mMutex;
        std::vector<Entry> mEntries;
    };

    // Adds (or replaces) the device of `handle`, with the values a new device object has.
    std::shared_ptr<Device> addDevice(unsigned short handle);
    void removeDevice(unsigned short handle);
    // Adds (or replaces) the remote device `remoteHandle` in the list of the local device of
    // `handle` (index handle >> 8).
    std::shared_ptr<Device> addRemoteDevice(unsigned short handle, unsigned short remoteHandle);
    // The remote-device table of the local device of `handle`, made on first use.
    std::shared_ptr<RemoteTable> remoteTable(unsigned short handle);
    void setRelayDst(MarloRelayDst destination) { SetRelayDst(destination); }

    std::shared_ptr<IRegisteredDevice> GetHandlerByHandle(unsigned short handle) const override;
    std::shared_ptr<IRegisteredDevice> GetRemoteDevice(unsigned short handle,
                                                       unsigned short remoteHandle) const override;
    std::shared_ptr<ILocalDevice> GetLocalHandlerByHandle(unsigned short handle) const override;
    MarloRelayDst GetRelayDst() const override;
    void SetRelayDst(MarloRelayDst destination) override;

private:
    std::shared_ptr<RemoteTable> tableLocked(unsigned short handle);

    mutable std::mutex mMutex;
    std::map<unsigned short, std::shared_ptr<Device>> mDevices;
    // Keyed by the local device's index (handle >> 8).
    std::map<unsigned short, std::shared_ptr<RemoteTable>> mRemoteTables;
    MarloRelayDst mRelayDst;
};

} // namespace chipsdk
