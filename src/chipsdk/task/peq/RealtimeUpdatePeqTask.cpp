#include "chipsdk/task/peq/RealtimeUpdatePeqTask.h"

#include "chipsdk/command/peq/RealTimeUpdatePeqCmd.h"

namespace chipsdk {

RealtimeUpdatePeqTask::RealtimeUpdatePeqTask(int handle)
    : PeqTask(handle, TaskEnum::REAL_TIME_UPDATE_EQ_SETTING, "RealtimeUpdatePeqTask", 3004)
{
}

void RealtimeUpdatePeqTask::genTaskCmdList()
{
    auto update = std::make_shared<RealTimeUpdatePeqCmd>(mHandle);
    update->mPeqPayload = mCoefPayload;
    addPacket(update, "RealTimeUpdatePeqCmd", deviceRecipient());
}

} // namespace chipsdk
