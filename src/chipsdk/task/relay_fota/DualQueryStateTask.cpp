#include "chipsdk/task/relay_fota/DualQueryStateTask.h"

namespace chipsdk {

DualQueryStateTask::DualQueryStateTask(int handle)
    : DualQueryTask(handle, TaskEnum::QUERY_STATE_TASK, "DualQueryStateTask",
                    Shape{.batteries = false,
                          .versions = false,
                          .states = true,
                          .stateQueryFlags = kFotaFrameFlags,
                          .start = false,
                          .callsBack = true})
{
}

} // namespace chipsdk
