#include "chipsdk/task/relay_fota/DualQueryFwVersionTask.h"

namespace chipsdk {

DualQueryFwVersionTask::DualQueryFwVersionTask(int handle)
    : DualQueryTask(handle, TaskEnum::READ_FW_VERSION, "DualQueryFwVersionTask",
                    Shape{.batteries = false,
                          .versions = true,
                          .states = false,
                          .stateQueryFlags = 0,
                          .start = false,
                          .callsBack = false})
{
}

} // namespace chipsdk
