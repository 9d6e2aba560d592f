#include "chipsdk/task/relay_fota/DualGetBatteryTask.h"

namespace chipsdk {

DualGetBatteryTask::DualGetBatteryTask(int handle)
    : DualQueryTask(handle, TaskEnum::GET_BATTERY_INFO, "DualGetBatteryTask",
                    Shape{.batteries = true,
                          .versions = false,
                          .states = false,
                          .stateQueryFlags = 0,
                          .start = false,
                          .callsBack = false})
{
}

} // namespace chipsdk
