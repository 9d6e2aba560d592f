#include "chipsdk/task/fota/GetBatteryTask.h"

#include "chipsdk/command/fota/RcpGetBattery.h"

namespace chipsdk {

GetBatteryTask::GetBatteryTask(int handle) : FotaTask(handle, TaskEnum::GET_BATTERY_INFO, "GetBatteryTask", 2) {}

void GetBatteryTask::genTaskCmdList()
{
    auto battery = newPacket<RcpGetBattery>("GET_BATTERY", fotaRecipient());
    battery->mAgentClient = AgentClientEnum::AGENT;
    append(battery);
}

} // namespace chipsdk
