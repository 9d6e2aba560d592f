#pragma once

#include "chipsdk/control/fota/LeAudioFotaLink.h"
#include "chipsdk/control/fota/MarloRelayFotaControl.h"

namespace chipsdk {

// The update of an LE Audio earbud pair behind the USB dongle; the control's handle is the earbud the dongle
// reaches (route 1, targets 5 and 6). The run and its sixteen stages are MarloRelayFotaControl's. What differs:
// - a run shares its update state with the other earbud of the group (the group member the dongle marks 0x20);
// - a version request checks the earbud through the dongle and its partner, then reads both versions;
// - after the commit the earbud is marked disconnected and, after 1 s, the dongle is asked for it every 5 s until
//   it reports it connected; then its link and partner are checked again and both states read, under the handle
//   the earbud came back with. On route 0 nothing reopens anything: the dongle stays attached.
//
// Threads: as BaseFotaControl.
class MarloLEARelayFotaControl final : public LeAudioFotaLink<MarloRelayFotaControl> {
public:
    // The second group byte of the group member that is the other earbud of the pair.
    static constexpr uint8_t kPartnerGroupByte = 0x20;

    MarloLEARelayFotaControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener);
    ~MarloLEARelayFotaControl() override;

    void requestDFUInfo() override;
    void startDataTransfer(FotaSettings settings) override;
    void checkReconnect() override;

protected:
    void queueAfterReconnect() override;
    int remoteReconnectFirstPauseMs() const override { return 1000; }

private:
    // Gives the other earbud of the group the run's update state.
    void shareRunWithPartner();
};

} // namespace chipsdk
