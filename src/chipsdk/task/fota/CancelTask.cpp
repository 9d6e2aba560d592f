#include "chipsdk/task/fota/CancelTask.h"

namespace chipsdk {

CancelTask::CancelTask(int handle)
    : OneFotaPacketTask(handle, TaskEnum::CANCEL_TASK, "CancelTask", 0, {"CANCEL", kFotaFrameFlags})
{
}

std::shared_ptr<BaseMessage> CancelTask::getResults()
{
    return std::make_shared<BaseMessage>(kCodeCancelled, STATUS_CANCEL, "Stopped unfinished FOTA stages");
}

} // namespace chipsdk
