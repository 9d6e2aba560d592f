#include "chipsdk/task/fota/FotaPingTask.h"

namespace chipsdk {

FotaPingTask::FotaPingTask(int handle)
    : OneFotaPacketTask(handle, TaskEnum::FOTA_PING_TASK, "FotaPingTask", 0, {"FOTA_PING", kFotaFrameFlags})
{
}

std::shared_ptr<BaseMessage> FotaPingTask::getResults()
{
    if (const auto data = fotaData()) data->mPingNoRespCount = 0;
    return std::make_shared<BaseMessage>();
}

} // namespace chipsdk
