#pragma once

#include "chipsdk/control/MarloBaseDevice.h"
#include "chipsdk/control/MarloRemoteDevice.h"
#include "chipsdk/records/registry/ILocalDevice.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace chipsdk {

// The device object of a chip attached over USB HID, with the list of the LE Audio devices its dongle reaches.
// The list follows the dongle's status reports: an address seen before keeps its entry (and takes a new remote id
// when the report brings one); a new address takes the place of the entry that held its remote id. Remote ids 0
// and 0xFF name no device.
//
// Threads: status reports arrive on the host's receive thread while lookups come from the SDK's callers and the
// API dispatch; a recursive mutex guards the list for the whole of each operation. Lookups hand out shared
// pointers, so a remote device stays alive for its caller after a report removes it.
class MarloLocalDevice final : public MarloBaseDevice,
                               public ILocalDevice,
                               public std::enable_shared_from_this<MarloLocalDevice> {
public:
    static constexpr uint8_t kNoRemoteId = 0xFF;

    MarloLocalDevice(int handle, std::shared_ptr<GeneralHost> host);
    ~MarloLocalDevice() override;

    std::shared_ptr<MarloRemoteDevice> GetRemoteDevice(uint16_t handle) const;
    std::size_t GetRemoteDeviceCount() const override;
    std::vector<uint8_t> QueryRemoteDeviceAddress(unsigned short handle) const override;
    // The handle of the remote device with this address; the own index with 0xFF when none has it.
    uint16_t QueryRemoteDeviceHandle(const std::vector<uint8_t>& address) const;
    // The group id of the remote device with this address; 0xFF when none has it.
    uint8_t QueryRemoteDeviceGroupId(const std::vector<uint8_t>& address) const;
    // 1 when the remote device of `handle` is connected, else 0.
    int GetRemoteDeviceConnectionStatus(uint16_t handle) const;
    void SetRemoteDeviceConnectionStatus(uint16_t handle, uint8_t status);
    std::vector<std::shared_ptr<MarloRemoteDevice>> GetRemoteDeviceList() const;
    void UpdateRemoteDeviceStatus(const LEAStatusResult& status) override;

    std::shared_ptr<MarloBaseDevice> findRemoteDevice(uint16_t handle) const override;

private:
    // The first entry whose handle is `handle`; guarded by the caller holding mRemoteLock.
    std::shared_ptr<MarloRemoteDevice> findByHandle(uint16_t handle) const;
    std::shared_ptr<MarloRemoteDevice> findByAddress(const std::vector<uint8_t>& address) const;
    std::shared_ptr<MarloRemoteDevice> makeRemoteDevice(uint16_t handle, const LEAStatusResult& status);

    mutable std::recursive_mutex mRemoteLock;
    std::vector<std::shared_ptr<MarloRemoteDevice>> mRemoteDevices; // guarded by mRemoteLock
};

} // namespace chipsdk
