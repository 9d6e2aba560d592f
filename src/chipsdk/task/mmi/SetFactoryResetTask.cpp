#include "chipsdk/task/mmi/SetFactoryResetTask.h"

#include "chipsdk/command/mmi/FactoryResetCmd.h"

namespace chipsdk {

SetFactoryResetTask::SetFactoryResetTask(int handle)
    : SettingsTask(handle, TaskEnum::SET_FACTORY_RESET, "SetFactoryResetTask", kLowPriority, 5004)
{
}

void SetFactoryResetTask::genTaskCmdList()
{
    addForAgentAndPartner([this](const std::string& side, MarloCmdRecipient recipient) {
        addPacket(std::make_shared<FactoryResetCmd>(mHandle), "FactoryResetCmd" + side, recipient);
    });
}

} // namespace chipsdk
