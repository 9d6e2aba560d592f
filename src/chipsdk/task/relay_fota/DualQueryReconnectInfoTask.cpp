#include "chipsdk/task/relay_fota/DualQueryReconnectInfoTask.h"

namespace chipsdk {

DualQueryReconnectInfoTask::DualQueryReconnectInfoTask(int handle)
    : DualQueryTask(handle, TaskEnum::QUERY_DUAL_FOTA_INFO, "DualQueryReconnectInfoTask",
                    Shape{.batteries = false,
                          .versions = true,
                          .states = true,
                          .stateQueryFlags = 0,
                          .start = false,
                          .callsBack = true})
{
}

} // namespace chipsdk
