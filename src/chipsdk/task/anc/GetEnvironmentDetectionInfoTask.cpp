#include "chipsdk/task/anc/GetEnvironmentDetectionInfoTask.h"

#include "chipsdk/command/anc/GetEnvironmentDetectionInfoCmd.h"
#include "chipsdk/command/anc/GetEnvironmentDetectionStatusCmd.h"
#include "chipsdk/records/anc/EdDataMap.h"

namespace chipsdk {

GetEnvironmentDetectionInfoTask::GetEnvironmentDetectionInfoTask(int handle)
    : SettingsTask(handle, TaskEnum::GET_ENVIRONMENT_DETECTION_INFO, "GetEnvironmentDetectionInfoTask", kHighPriority,
                   7002)
{
}

void GetEnvironmentDetectionInfoTask::genTaskCmdList()
{
    addPacket(std::make_shared<GetEnvironmentDetectionStatusCmd>(mHandle), "GetEnvironmentDetectionStatusCmd",
              deviceRecipient());
    addPacket(std::make_shared<GetEnvironmentDetectionInfoCmd>(mHandle), "GetEnvironmentDetectionInfoCmd",
              deviceRecipient());
}

std::shared_ptr<BaseMessage> GetEnvironmentDetectionInfoTask::getResults()
{
    const auto block = answerBytes("GetEnvironmentDetectionInfoCmd");
    const auto found = device();
    const std::optional<MarloEdInfo> info =
        block ? MarloEdInfo::decodeInformationBlock(*block, found && found->GetAgentChannelFlag()) : std::nullopt;
    if (!info) return failure("no environment information");
    EdDataMap::getInstance()->GetEdData(mHandle)->setEdInfo(*info);
    return record();
}

} // namespace chipsdk
