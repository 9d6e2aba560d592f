#include "chipsdk/control/fota/MarloBtHidFotaControl.h"

#include "chipsdk/task/fota/CheckMmiStateTask.h"

namespace chipsdk {

MarloBtHidFotaControl::MarloBtHidFotaControl(int handle, std::shared_ptr<AbstractHost> host,
                                             IApiScheduleListener* listener)
    : MarloFotaControl(handle, std::move(host), listener, "MarloBtHidFotaControl", "FotaBtHidControlKey")
{
}

MarloBtHidFotaControl::~MarloBtHidFotaControl() = default;

void MarloBtHidFotaControl::checkReconnect()
{
    report(kCodeReconnect, STATUS_RECONNECT, "Start to reconnect");
    StartReconnectTimerTask(kRemotePollMs, [this](std::stop_token stop) { CheckBtHidReconnectTask(std::move(stop)); });
}

void MarloBtHidFotaControl::CheckBtHidReconnectTask(std::stop_token stop)
{
    // Each poll reopens the link first, and only then counts against the limit.
    const uint32_t attempt = nextReconnectAttempt();
    reOpenDevice(stop);
    if (!withinReconnectLimit(attempt)) return;
    if (mIsRemoteReconnected) {
        SdkClock::Duration settling{};
        {
            ControlLock lock(*this);
            settling = mSettledAt - mClock->now();
        }
        if (settling > SdkClock::Duration::zero() && !mClock->sleepFor(settling, stop)) return;
        reportConnected();
        return;
    }
    CheckBtHidDevice();
}

void MarloBtHidFotaControl::CheckBtHidDevice()
{
    pollMmiState([this](uint8_t state) { CheckBtHidReconnection(state); });
}

void MarloBtHidFotaControl::CheckBtHidReconnection(uint8_t mmiState)
{
    ControlLock lock(*this);
    mIsRemoteReconnected = mmiState == CheckMmiStateTask::kConnectedState;
    mSettledAt = mClock->now() + std::chrono::milliseconds(kSettlePauseMs);
}

} // namespace chipsdk
