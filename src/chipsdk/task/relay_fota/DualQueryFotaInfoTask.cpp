#include "chipsdk/task/relay_fota/DualQueryFotaInfoTask.h"

namespace chipsdk {

DualQueryFotaInfoTask::DualQueryFotaInfoTask(int handle)
    : DualQueryTask(handle, TaskEnum::QUERY_DUAL_FOTA_INFO, "DualQueryFotaInfoTask",
                    Shape{.batteries = true,
                          .versions = true,
                          .states = true,
                          .stateQueryFlags = 0,
                          .start = true,
                          .callsBack = true})
{
}

} // namespace chipsdk
