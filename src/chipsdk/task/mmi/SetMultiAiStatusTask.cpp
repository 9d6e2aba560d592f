#include "chipsdk/task/mmi/SetMultiAiStatusTask.h"

#include "chipsdk/command/device_info/SetVaIndexCmd.h"
#include "chipsdk/command/key_action/ReloadNvCmd.h"

namespace chipsdk {

SetMultiAiStatusTask::SetMultiAiStatusTask(int handle, unsigned char aiSetting)
    : SettingsTask(handle, TaskEnum::SET_MULTI_AI_STATUS, "SetMultiAiStatusTask", kLowPriority, 1005),
      mAiSetting(aiSetting)
{
}

void SetMultiAiStatusTask::genTaskCmdList()
{
    addForAgentAndPartner([this](const std::string& side, MarloCmdRecipient recipient) {
        addPacket(std::make_shared<SetVaIndexCmd>(mHandle, mAiSetting), "SetVaIndexCmd" + side, recipient);
        auto reload = std::make_shared<ReloadNvCmd>(mHandle);
        reload->mNvKeyId = kVaIndexNvKey;
        addPacket(reload, "ReloadNvCmd" + side, recipient);
    });
}

} // namespace chipsdk
