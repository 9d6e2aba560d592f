#include "chipsdk/task/fota/CancelTask.h"

#include "chipsdk/command/fota/RcpCancel.h"

namespace chipsdk {

CancelTask::CancelTask(int handle) : FotaTask(handle, TaskEnum::CANCEL_TASK, "CancelTask", 0) {}

void CancelTask::genTaskCmdList()
{
    auto cancel = newPacket<RcpCancel>("CANCEL", fotaRecipient(), kFotaFrameFlags);
    cancel->mDual = mIsDual;
    cancel->mCancelParam = 0;
    append(cancel);
}

std::shared_ptr<BaseMessage> CancelTask::getResults()
{
    return std::make_shared<BaseMessage>(kCodeCancelled, STATUS_CANCEL, "Stopped unfinished FOTA stages");
}

} // namespace chipsdk
