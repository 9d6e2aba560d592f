#include "chipsdk/task/relay_fota/DualWriteStateTask.h"

namespace chipsdk {

DualWriteStateTask::DualWriteStateTask(int handle)
    : OneFotaPacketTask(handle, TaskEnum::WRITE_STATE_TASK, "DualWriteStateTask", 2, {"WRITE_STATE", kFotaFrameFlags})
{
}

} // namespace chipsdk
