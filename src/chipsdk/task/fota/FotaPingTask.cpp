#include "chipsdk/task/fota/FotaPingTask.h"

#include "chipsdk/command/fota/RcpFotaPing.h"

namespace chipsdk {

FotaPingTask::FotaPingTask(int handle) : FotaTask(handle, TaskEnum::FOTA_PING_TASK, "FotaPingTask", 0) {}

void FotaPingTask::genTaskCmdList()
{
    auto ping = newPacket<RcpFotaPing>("FOTA_PING", fotaRecipient(), kFotaFrameFlags);
    ping->mAgentClient = static_cast<AgentClientEnum>(mRole);
    append(ping);
}

std::shared_ptr<BaseMessage> FotaPingTask::getResults()
{
    if (const auto data = fotaData()) data->mPingNoRespCount = 0;
    return std::make_shared<BaseMessage>();
}

} // namespace chipsdk
