#include "chipsdk/task/fota/CheckIntegrityTask.h"

#include "chipsdk/command/fota/RcpCheckIntegrity.h"

namespace chipsdk {

CheckIntegrityTask::CheckIntegrityTask(int handle)
    : FotaTask(handle, TaskEnum::CHECK_INTEGRITY_TASK, "CheckIntegrityTask", 0)
{
    mSkipType = SkipType::WritePartnerStateCheckIntegrity_stages;
}

void CheckIntegrityTask::genTaskCmdList()
{
    auto check = newPacket<RcpCheckIntegrity>("CHECK_INTEGRITY", fotaRecipient(), kFotaFrameFlags);
    check->mAgentClient = mRole == 0 ? AgentClientEnum::AGENT : AgentClientEnum::CLIENT;
    append(check);
}

std::shared_ptr<BaseMessage> CheckIntegrityTask::getResults()
{
    mSkipType = SkipType::SkipNone;
    return std::make_shared<BaseMessage>();
}

} // namespace chipsdk
