#include "chipsdk/task/relay_fota/DualFotaStartTask.h"

namespace chipsdk {

DualFotaStartTask::DualFotaStartTask(int handle)
    : OneFotaPacketTask(handle, TaskEnum::QUERY_FOTA_START_INFO, "DualFotaStartTask", 2,
                        {"START_FOTA", kFotaFrameFlags, true})
{
}

} // namespace chipsdk
