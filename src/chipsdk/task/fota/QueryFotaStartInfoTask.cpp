#include "chipsdk/task/fota/QueryFotaStartInfoTask.h"

namespace chipsdk {

QueryFotaStartInfoTask::QueryFotaStartInfoTask(int handle)
    : OneFotaPacketTask(handle, TaskEnum::QUERY_FOTA_START_INFO, "QueryFotaStartInfoTask", 2, {"INQUIRY_FOTA"})
{
}

} // namespace chipsdk
