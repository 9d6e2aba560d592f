#pragma once

#include "firmware/bridge/MarloHidCoreHelper.h"

#include "chipsdk/link/GeneralHost.h"
#include "chipsdk/sdk/ZozevaVEV.h"

#include <chrono>
#include <memory>
#include <string>

namespace bridgetest {

// The SDK's own flat functions; once a chip has opened, its link is paced for tests (the host polls every 200 µs and
// sends without pauses). The protocol's own waits stay as they are, on the virtual clock.
class LoweredPacingSdk final : public MarloHidCoreHelper::FlatSdk {
public:
    int initialize(uint16_t productId, uint16_t vendorId, const std::string& serialNumber,
                   MarloHidCoreHelper::ResultCallback callback) override
    {
        const int handle = mSdk->initialize(productId, vendorId, serialNumber, callback);
        if (handle < 0) return handle;
        const auto device = chipsdk::ZozevaVEV::getInstance()->GetLocalDeviceByHandle(static_cast<uint16_t>(handle));
        if (const auto host = device ? device->getHost() : nullptr) {
            chipsdk::HostTimings fast;
            fast.rxCycle = std::chrono::microseconds(200);
            fast.reportPause = std::chrono::microseconds(0);
            fast.closedRetry = std::chrono::milliseconds(1);
            fast.idleCycle = std::chrono::microseconds(0);
            host->setTimings(fast);
            host->scheduler().setNextItemPause(std::chrono::microseconds(0));
        }
        return handle;
    }
    void close() override { mSdk->close(); }
    void clearResource(uint16_t handle) override { mSdk->clearResource(handle); }
    void setBatteryLevel(uint16_t handle, int threshold) override { mSdk->setBatteryLevel(handle, threshold); }
    void setDfuAgentFilepath(uint16_t handle, const std::string& path) override
    {
        mSdk->setDfuAgentFilepath(handle, path);
    }
    void startDataTransfer(uint16_t handle) override { mSdk->startDataTransfer(handle); }
    void applyNewFirmware(uint16_t handle, int batteryThreshold) override
    {
        mSdk->applyNewFirmware(handle, batteryThreshold);
    }
    void stopDataTransfer(uint16_t handle) override { mSdk->stopDataTransfer(handle); }

private:
    const std::shared_ptr<MarloHidCoreHelper::FlatSdk> mSdk = MarloHidCoreHelper::FlatSdk::real();
};

} // namespace bridgetest
