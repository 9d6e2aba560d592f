#include "chipsdk/task/mmi/GetBatteryInfoTask.h"

#include "chipsdk/command/device_info/GetBatteryInfoCmd.h"

namespace chipsdk {

namespace {

constexpr unsigned char kAgentSelector = 0;
constexpr unsigned char kPartnerSelector = 1;

} // namespace

GetBatteryInfoTask::GetBatteryInfoTask(int handle)
    : SettingsTask(handle, TaskEnum::GET_BATTERY_INFO, "GetBatteryInfoTask", kHighPriority, 1013)
{
}

void GetBatteryInfoTask::genTaskCmdList()
{
    addPacket(std::make_shared<GetBatteryInfoCmd>(mHandle, kAgentSelector), "GetBatteryInfoCmd_Agent",
              deviceRecipient());
    if (isPartnerExisting())
        addPacket(std::make_shared<GetBatteryInfoCmd>(mHandle, kPartnerSelector), "GetBatteryInfoCmd_Partner",
                  deviceRecipient());
}

std::shared_ptr<BaseMessage> GetBatteryInfoTask::getResults()
{
    const auto agent = answerBytes("GetBatteryInfoCmd_Agent");
    if (!agent || agent->empty()) return failure("no battery level of the device");
    double partnerLevel = 0.0;
    if (isPartnerExisting()) {
        // A partner found only after the list was built was never asked: its level stays 0.
        const auto partner = answerBytes("GetBatteryInfoCmd_Partner");
        if (partner && !partner->empty()) partnerLevel = (*partner)[0];
    }
    return record((*agent)[0], partnerLevel);
}

} // namespace chipsdk
