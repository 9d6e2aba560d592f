#include "chipsdk/task/fota/QueryFwVersionTask.h"

namespace chipsdk {

QueryFwVersionTask::QueryFwVersionTask(int handle)
    : FotaStateQueryTask(handle, TaskEnum::READ_FW_VERSION, "QueryFwVersionTask",
                         Shape{.readVersion = true, .startFota = false, .stateQueryFlags = 0})
{
}

} // namespace chipsdk
