#include "chipsdk/control/game_audio/MarloDspControl.h"

#include "chipsdk/base/ApiNumber.h"
#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/task/dsp/GetGameChatBalanceSettingsTask.h"
#include "chipsdk/task/dsp/GetGameChatMixRatioTask.h"
#include "chipsdk/task/dsp/GetGameMicVolumeTask.h"
#include "chipsdk/task/dsp/SetGameChatBalanceSettingsTask.h"
#include "chipsdk/task/dsp/SetGameChatMixRatioTask.h"
#include "chipsdk/task/dsp/SetGameMicVolumeTask.h"

#include <string>

namespace chipsdk {

MarloDspControl::MarloDspControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener)
    : MarloCommonControl(handle, std::move(host), listener)
{
    mTag = ByteUtility::HandleTag("MarloDspControl", handle);
    mLockerKey = kLockerKey;
}

bool MarloDspControl::execApi(ApiObject api)
{
    // Four of the values have no name among the API values: switch on the number.
    switch (static_cast<int>(api.api)) {
        case static_cast<int>(kGetBalanceSettings):
            DoGetGameChatBalanceSettings(api);
            return true;
        case static_cast<int>(kSetBalanceSettings):
            DoSetGameChatBalanceSettings(api);
            return true;
        case static_cast<int>(kGetMixRatio):
            DoGetGameChatMixRatio(api);
            return true;
        case static_cast<int>(kSetMixRatio):
            DoSetGameChatMixRatio(api);
            return true;
        case static_cast<int>(kGetMicVolume):
            DoGetGameMicVolume(api);
            return true;
        case static_cast<int>(kSetMicVolume):
            DoSetGameMicVolume(api);
            return true;
        default:
            MarloLogger::getInstance().log(
                mHandle, 0,
                "tag = " + mTag + " execApi: not a game-audio call " + std::to_string(static_cast<int>(api.api)));
            return false;
    }
}

void MarloDspControl::queue(const char* step, std::shared_ptr<MarloBaseTask> task)
{
    MarloLogger::getInstance().log(mHandle, 2, "tag = " + mTag + " " + step + " begin");
    queueReportedTask(std::move(task));
    MarloLogger::getInstance().log(mHandle, 2, "tag = " + mTag + " " + step + " end");
}

template <typename Task>
void MarloDspControl::queueWithByte(const char* step, const ApiObject& api, uint8_t Task::*value)
{
    auto task = std::make_shared<Task>(mHandle);
    // Set before the task is queued: it is built into the command when the task starts.
    (*task).*value = ApiNumber::lowByte(api.value1);
    queue(step, std::move(task));
}

void MarloDspControl::DoGetGameChatBalanceSettings(ApiObject)
{
    queue("DoGetGameChatBalanceSettings", std::make_shared<GetGameChatBalanceSettingsTask>(mHandle));
}

void MarloDspControl::DoSetGameChatBalanceSettings(ApiObject)
{
    queue("DoSetGameChatBalanceSettings", std::make_shared<SetGameChatBalanceSettingsTask>(mHandle));
}

void MarloDspControl::DoGetGameChatMixRatio(ApiObject)
{
    queue("DoGetGameChatMixRatio", std::make_shared<GetGameChatMixRatioTask>(mHandle));
}

void MarloDspControl::DoSetGameChatMixRatio(ApiObject api)
{
    queueWithByte("DoSetGameChatMixRatio", api, &SetGameChatMixRatioTask::mRatio);
}

void MarloDspControl::DoGetGameMicVolume(ApiObject)
{
    queue("DoGetGameMicVolume", std::make_shared<GetGameMicVolumeTask>(mHandle));
}

void MarloDspControl::DoSetGameMicVolume(ApiObject api)
{
    queueWithByte("DoSetGameMicVolume", api, &SetGameMicVolumeTask::mVolume);
}

} // namespace chipsdk
