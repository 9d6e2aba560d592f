#pragma once

#include "chipsdk/control/fota/LeAudioFotaLink.h"
#include "chipsdk/control/fota/MarloFotaControl.h"

namespace chipsdk {

// The single-device update of an LE Audio device behind the USB dongle (route 1), or of the dongle itself (route
// 0). The run is MarloFotaControl's. A version request through the dongle first checks that the device is still
// connected. After the commit: a device behind the dongle is asked for through the dongle every 5 s, after a
// first pause of 1 s, until the dongle reports it connected; the dongle itself is reopened from 3 s on.
//
// Threads: as BaseFotaControl.
class MarloLEAFotaControl final : public LeAudioFotaLink<MarloFotaControl> {
public:
    MarloLEAFotaControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener);
    ~MarloLEAFotaControl() override;

    void requestDFUInfo() override;
    void checkReconnect() override;

protected:
    int localReconnectFirstPauseMs() const override { return mReconnectRetryDelayMs.load(); }
};

} // namespace chipsdk
