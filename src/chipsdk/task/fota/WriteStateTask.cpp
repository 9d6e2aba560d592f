#include "chipsdk/task/fota/WriteStateTask.h"

namespace chipsdk {

WriteStateTask::WriteStateTask(int handle)
    : OneFotaPacketTask(handle, TaskEnum::WRITE_STATE_TASK, "WriteStateTask", 2, {"WRITE_STATE", kFotaFrameFlags}),
      mRole(fotaRecipient())
{
}

} // namespace chipsdk
