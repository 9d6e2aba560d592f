#pragma once

#include "chipsdk/control/fota/MarloFotaControl.h"

namespace chipsdk {

// The single-device update of a device reached over Bluetooth HID. The run is MarloFotaControl's; after the
// commit the device is polled every 5 s: each poll reopens the link and, until the device has reported MMI state
// 3 (connected), asks for that state; the poll after it reports "Connect OK". No frame counts as a device
// notification.
//
// After the device reported itself connected its link is left alone for 3 s before "Connect OK": the poll that
// reports it waits for the rest of that time on the reconnect timer's thread, never the receive thread (which
// delivers the state under the control's lock).
//
// Threads: as BaseFotaControl; the polls run on the reconnect timer's thread.
class MarloBtHidFotaControl final : public MarloFotaControl {
public:
    // How long the link is left alone after the device reported itself connected.
    static constexpr int kSettlePauseMs = 3000;

    MarloBtHidFotaControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener);
    ~MarloBtHidFotaControl() override;

    void checkReconnect() override;
    bool isNotifyFromDevice(std::vector<uint8_t>&) override { return false; }

private:
    void CheckBtHidReconnectTask(std::stop_token stop);
    void CheckBtHidDevice();
    void CheckBtHidReconnection(uint8_t mmiState);

    SdkClock::TimePoint mSettledAt{}; // guarded by the control's lock
};

} // namespace chipsdk
