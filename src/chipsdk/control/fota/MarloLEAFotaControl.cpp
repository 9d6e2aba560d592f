#include "chipsdk/control/fota/MarloLEAFotaControl.h"

#include "chipsdk/task/common/GetLEAConnectionStatusTask.h"
#include "chipsdk/task/fota/QuerySingleFotaInfoTask.h"

namespace chipsdk {

MarloLEAFotaControl::MarloLEAFotaControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener)
    : LeAudioFotaLink(handle, std::move(host), listener, "MarloLEAFotaControl", "LEAFotaControl")
{
}

MarloLEAFotaControl::~MarloLEAFotaControl() = default;

void MarloLEAFotaControl::requestDFUInfo()
{
    mIsDeviceCancelled = false;
    mIsUserCancelled = false;
    ControlLock lock(*this);
    // A device the dongle no longer has fails this check, and the query behind it is not sent.
    if (fotaRecipient() == RECIPIENT_REMOTE) addTask(std::make_shared<GetLEAConnectionStatusTask>(mHandle));
    // The version, read as at the start of a run (which also announces the update to the device).
    auto version = std::make_shared<QuerySingleFotaInfoTask>(mHandle);
    version->mIsNeedReport = true;
    addTask(version);
}

void MarloLEAFotaControl::checkReconnect()
{
    keepRunForReconnection();
    MarloFotaControl::checkReconnect();
}

} // namespace chipsdk
