#pragma once

#include "chipsdk/command/lea/LEAStatusResult.h"
#include "chipsdk/control/MarloBaseDevice.h"

#include <memory>
#include <mutex>

namespace chipsdk {

class MarloLocalDevice;

// An LE Audio device reached through a local device acting as its dongle. It has no link, scheduler or listener
// of its own to open: its calls wait in the local device's scheduler and its commands travel over the local
// device's host. It reaches the scheduler through its local device, held weakly, so it uses the local device's
// scheduler as soon as one exists and nothing once the local device is gone.
//
// Threads: as MarloBaseDevice. The status record has its own lock; the local device changes the record and the
// handle under its list mutex.
class MarloRemoteDevice final : public MarloBaseDevice {
public:
    MarloRemoteDevice(int handle, std::shared_ptr<GeneralHost> host, std::weak_ptr<MarloLocalDevice> local);

    // A remote device opens nothing: 1, and nothing happens.
    int initializeDevice() override { return 1; }
    // Nothing happens: the device stays in its local device's list.
    void closeDevice() override {}

    int GetHandle() const { return getHandle(); }
    // Gives the device and ten of its controls the new handle; the log-dump and BT-HID update controls keep
    // theirs.
    void SetHandle(int handle);

    LEAStatusResult status() const;
    void setStatus(const LEAStatusResult& status);

    void completeApi(const std::string& lockerKey) override;
    void clearApi(const std::string& lockerKey) override;
    std::shared_ptr<ApiScheduler> apiScheduler() const override;

private:
    std::weak_ptr<MarloLocalDevice> mLocal;
    mutable std::mutex mStatusLock;
    LEAStatusResult mStatus; // guarded by mStatusLock
};

} // namespace chipsdk
