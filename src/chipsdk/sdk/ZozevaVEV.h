#pragma once

#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/control/MarloLocalDevice.h"
#include "chipsdk/link/GeneralHost.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/IDeviceRegistry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace chipsdk {

// The SDK's registry of devices: one entry per USB-attached chip (its HID host and its local device object),
// named by 16-bit handles. A handle's high byte is the entry's index, its low byte 0 for the local device or
// the id of a remote device behind it. Closed entries keep their slot until the next CreateHandler reuses it.
// Every packet, task and control resolves its handle here (it is the registry in force once getInstance ran).
//
// Threads: any thread. The list lock is held only while the list is read or changed: a lookup copies the shared
// reference it returns, and the closes run after the lock is released (closing joins the host's threads, which
// may be waiting for it).
class ZozevaVEV final : public IDeviceRegistry {
public:
    static constexpr int kHandleTaken = -2;
    // CreateHandler on a list whose 256 slots are all open: no handle can name another entry.
    static constexpr int kListFull = -3;
    static constexpr int kNotFound = -256;
    static constexpr std::size_t kMaxEntries = 256;

    // The instance in force. Unless one was put in force, the process's own: made on first use over the default
    // HID backend, it then also becomes the device registry and installs the settings tasks the engine's own
    // operations use.
    static std::shared_ptr<ZozevaVEV> getInstance();
    // Puts `sdk` in force for getInstance (null: the process's own again) and returns the one in force before (null
    // for the process's own). An application context, or a test over simulated chips, brings its own registry this
    // way; it puts the same object in force as the device registry (DeviceRegistry) itself.
    static std::shared_ptr<ZozevaVEV> putInForce(std::shared_ptr<ZozevaVEV> sdk);

    // `backend` opens the chips' HID interfaces; null takes the process's default backend.
    explicit ZozevaVEV(std::shared_ptr<HidBackend> backend = nullptr) : mBackend(std::move(backend)) {}
    ~ZozevaVEV() override;
    ZozevaVEV(const ZozevaVEV&) = delete;
    ZozevaVEV& operator=(const ZozevaVEV&) = delete;

    void setConnectedDeviceType(int type) { mConnectedDeviceType.store(type); }
    int getConnectedDeviceType() const { return mConnectedDeviceType.load(); }
    void registerSetLogEnqueueCallback(MarloLogger::LogEnqueueCallback callback) { mLoggerCallback.store(callback); }

    // A new entry (index × 256), kHandleTaken when an open entry has these ids, kListFull when no slot is left.
    // What earlier devices answered under the entry's handles is dropped (PerHandleData).
    int CreateHandler(uint16_t vendorId, uint16_t productId);
    // The same for the one unit with this serial number: its link opens only that unit, and an open entry is the
    // same device when it has these ids and this serial number (the one it asked for, or the one of the unit it
    // opened). An empty serial number is any unit, as above.
    int CreateHandler(uint16_t vendorId, uint16_t productId, const std::string& serialNumber);
    // The local device of the first open entry with these ids (and serial number, when one is given).
    std::shared_ptr<MarloLocalDevice> GetHandler(uint16_t vendorId, uint16_t productId,
                                                 const std::string& serialNumber = {}) const;
    // The handle of the first open entry with these ids (and serial number, when one is given), or kNotFound.
    int GetHandlerIndex(uint16_t vendorId, uint16_t productId, const std::string& serialNumber = {}) const;
    // The local device (low byte 0, also of a closed entry) or the remote device behind it.
    std::shared_ptr<MarloBaseDevice> GetDeviceByHandle(uint16_t handle) const;
    // The entry's local device, whatever the low byte.
    std::shared_ptr<MarloLocalDevice> GetLocalDeviceByHandle(uint16_t handle) const;
    // Creates (or finds) the entry, hands its device the log callback and connected device type, opens it.
    int initializeSDK(uint16_t vendorId, uint16_t productId);
    // Closes one device: a remote handle's device (which stays listed), or the local device with its entry.
    void closeSDK(int handle);
    // Closes every device and empties the list.
    void closeSDK();

    // The registry view of packets and tasks.
    std::shared_ptr<IRegisteredDevice> GetHandlerByHandle(unsigned short handle) const override;
    std::shared_ptr<IRegisteredDevice> GetRemoteDevice(unsigned short handle,
                                                       unsigned short remoteHandle) const override;
    std::shared_ptr<ILocalDevice> GetLocalHandlerByHandle(unsigned short handle) const override;
    MarloRelayDst GetRelayDst() const override;
    void SetRelayDst(MarloRelayDst destination) override;

private:
    struct Entry {
        std::shared_ptr<GeneralHost> host; // empty once the entry is closed
        std::shared_ptr<MarloLocalDevice> device;
    };

    std::shared_ptr<MarloLocalDevice> localAt(uint16_t handle) const;
    int findOpenLocked(uint16_t vendorId, uint16_t productId, const std::string& serialNumber) const;

    const std::string mName = "ZozevaVEV";
    const std::shared_ptr<HidBackend> mBackend;
    std::atomic<int> mConnectedDeviceType{-1};
    std::atomic<MarloLogger::LogEnqueueCallback> mLoggerCallback{nullptr};
    mutable std::mutex mListLock;
    std::vector<Entry> mEntries; // guarded by mListLock
    mutable std::mutex mRelayLock;
    MarloRelayDst mRelayDst; // guarded by mRelayLock
};

// Puts an SDK registry in force for getInstance, as the device registry too, for the lifetime of the object, and
// restores the previous ones afterwards.
class ScopedZozevaVEV {
public:
    explicit ScopedZozevaVEV(std::shared_ptr<ZozevaVEV> sdk)
        : mRegistry(sdk), mPrevious(ZozevaVEV::putInForce(std::move(sdk)))
    {
    }
    ~ScopedZozevaVEV() { ZozevaVEV::putInForce(std::move(mPrevious)); }
    ScopedZozevaVEV(const ScopedZozevaVEV&) = delete;
    ScopedZozevaVEV& operator=(const ScopedZozevaVEV&) = delete;

private:
    ScopedDeviceRegistry mRegistry;
    std::shared_ptr<ZozevaVEV> mPrevious;
};

} // namespace chipsdk
