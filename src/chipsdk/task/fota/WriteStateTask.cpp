#include "chipsdk/task/fota/WriteStateTask.h"

#include "chipsdk/command/fota/RcpWriteState.h"

namespace chipsdk {

WriteStateTask::WriteStateTask(int handle)
    : FotaTask(handle, TaskEnum::WRITE_STATE_TASK, "WriteStateTask", 2), mRole(fotaRecipient())
{
}

void WriteStateTask::genTaskCmdList()
{
    auto write = newPacket<RcpWriteState>("WRITE_STATE", static_cast<MarloCmdRecipient>(mRole), kFotaFrameFlags);
    write->mFotaState = static_cast<std::uint32_t>(mState);
    append(write);
}

} // namespace chipsdk
