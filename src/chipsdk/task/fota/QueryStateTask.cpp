#include "chipsdk/task/fota/QueryStateTask.h"

namespace chipsdk {

QueryStateTask::QueryStateTask(int handle)
    : FotaStateQueryTask(handle, TaskEnum::QUERY_STATE_TASK, "QueryStateTask",
                         Shape{.readVersion = false, .startFota = false, .stateQueryFlags = kFotaFrameFlags})
{
}

} // namespace chipsdk
