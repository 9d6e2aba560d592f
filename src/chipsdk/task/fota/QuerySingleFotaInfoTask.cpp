#include "chipsdk/task/fota/QuerySingleFotaInfoTask.h"

namespace chipsdk {

QuerySingleFotaInfoTask::QuerySingleFotaInfoTask(int handle)
    : FotaStateQueryTask(handle, TaskEnum::QUERY_SINGLE_FOTA_INFO, "QuerySingleFotaInfoTask",
                         Shape{.readVersion = true, .startFota = true, .stateQueryFlags = 0})
{
}

} // namespace chipsdk
