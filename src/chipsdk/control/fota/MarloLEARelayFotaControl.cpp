#include "chipsdk/control/fota/MarloLEARelayFotaControl.h"

#include "chipsdk/task/common/GetLEATwsConnectionStatusTask.h"
#include "chipsdk/task/relay_fota/DualQueryFwVersionTask.h"
#include "chipsdk/task/relay_fota/DualQueryReconnectInfoTask.h"

namespace chipsdk {

MarloLEARelayFotaControl::MarloLEARelayFotaControl(int handle, std::shared_ptr<AbstractHost> host,
                                                   IApiScheduleListener* listener)
    : LeAudioFotaLink(handle, std::move(host), listener, "MarloLEARelayFotaControl", "LEARelayFotaControlKey")
{
}

MarloLEARelayFotaControl::~MarloLEARelayFotaControl() = default;

void MarloLEARelayFotaControl::requestDFUInfo()
{
    mIsDeviceCancelled = false;
    mIsUserCancelled = false;
    ControlLock lock(*this);
    if (fotaRecipient() == RECIPIENT_REMOTE) {
        auto link = std::make_shared<GetLEATwsConnectionStatusTask>(mHandle);
        link->mIsNeedReport = true;
        addTask(link);
    }
    auto versions = std::make_shared<DualQueryFwVersionTask>(mHandle);
    versions->mIsNeedReport = true;
    addTask(versions);
}

void MarloLEARelayFotaControl::startDataTransfer(FotaSettings settings)
{
    MarloRelayFotaControl::startDataTransfer(std::move(settings));
    shareRunWithPartner();
}

void MarloLEARelayFotaControl::shareRunWithPartner()
{
    const auto local = localDevice();
    const auto own = local ? local->GetRemoteDevice(static_cast<uint16_t>(mHandle)) : nullptr;
    if (!own) return;
    const uint8_t group = own->status().group_id;
    for (const auto& remote : local->GetRemoteDeviceList()) {
        const LEAStatusResult status = remote->status();
        if (status.group_id != group || status.attribute != kPartnerGroupByte) continue;
        const auto partnerHandle = static_cast<short>((mHandle & 0xFF00) | (status.remote_handle_id & 0xFF));
        auto table = FotaDataMap::getInstance();
        table->SetFotaData(partnerHandle, table->GetFotaData(static_cast<short>(mHandle)));
        return;
    }
}

void MarloLEARelayFotaControl::checkReconnect()
{
    MarloLogger::getInstance().log(mHandle, 2, mTag + " Start to check reconnection");
    report(kCodeReconnect, STATUS_RECONNECT, "Start to reconnect");
    // Through the dongle only: on route 0 the dongle itself stays attached and there is nothing to reopen.
    if (fotaRecipient() != RECIPIENT_REMOTE) return;
    keepRunForReconnection();
    if (const auto local = localDevice()) local->SetRemoteDeviceConnectionStatus(static_cast<uint16_t>(mHandle), 0);
    startRemotePolling();
}

void MarloLEARelayFotaControl::queueAfterReconnect()
{
    MarloLogger::getInstance().log(mHandle, 2, mTag + " notifyConnected");
    // The earbud may have come back under another handle: it is asked under the one it has now.
    const int handle = reconnectedHandle();
    if (fotaRecipient() == RECIPIENT_REMOTE) {
        auto link = std::make_shared<GetLEATwsConnectionStatusTask>(handle);
        link->mIsNeedReport = true;
        addTask(link);
    }
    auto states = std::make_shared<DualQueryReconnectInfoTask>(handle);
    states->mIsNeedReport = true;
    states->registerHandleQueryActionCallback([this] { handleQueriedStates(); });
    addTask(states);
}

} // namespace chipsdk
