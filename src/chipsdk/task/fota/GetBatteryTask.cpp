#include "chipsdk/task/fota/GetBatteryTask.h"

namespace chipsdk {

GetBatteryTask::GetBatteryTask(int handle)
    : OneFotaPacketTask(handle, TaskEnum::GET_BATTERY_INFO, "GetBatteryTask", 2, {"GET_BATTERY"})
{
}

} // namespace chipsdk
