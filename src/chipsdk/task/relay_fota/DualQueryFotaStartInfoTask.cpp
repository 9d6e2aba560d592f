#include "chipsdk/task/relay_fota/DualQueryFotaStartInfoTask.h"

namespace chipsdk {

DualQueryFotaStartInfoTask::DualQueryFotaStartInfoTask(int handle)
    : OneFotaPacketTask(handle, TaskEnum::QUERY_FOTA_START_INFO, "DualQueryFotaStartInfoTask", 2, {"INQUIRY_FOTA"})
{
}

} // namespace chipsdk
