#include "chipsdk/task/key_action/SetKeyActionTask.h"

#include "chipsdk/command/key_action/ReloadNvCmd.h"
#include "chipsdk/command/key_action/SetKeyActionCmd.h"
#include "chipsdk/command/key_action/SetPeerKeyActionCmd.h"
#include "chipsdk/records/key_action/KeyActionDataMap.h"
#include "chipsdk/records/registry/ChipFamily.h"

namespace chipsdk {

SetKeyActionTask::SetKeyActionTask(int handle)
    : SettingsTask(handle, TaskEnum::SET_GESTURE_STATUS, "SetKeyActionTask", kHighPriority, 4002)
{
}

void SetKeyActionTask::genTaskCmdList()
{
    const uint16_t keyActionKey = usesNewerChipFamily(static_cast<unsigned short>(mHandle))
                                      ? SetKeyActionCmd::kNewerNvKey
                                      : SetKeyActionCmd::kOlderNvKey;
    addForAgentAndPartner([this, keyActionKey](const std::string& side, MarloCmdRecipient recipient) {
        addPacket(std::make_shared<SetKeyActionCmd>(mHandle), "SetKeyActionCmd" + side, recipient);
        addPacket(std::make_shared<SetPeerKeyActionCmd>(mHandle), "SetPeerKeyActionCmd" + side, recipient);
        auto reload = std::make_shared<ReloadNvCmd>(mHandle);
        reload->mNvKeyId = keyActionKey;
        addPacket(reload, "ReloadNvCmd" + side, recipient);
    });
}

std::shared_ptr<BaseMessage> SetKeyActionTask::getResults()
{
    const auto data = KeyActionDataMap::getInstance()->GetKeyActionData(mHandle);
    data->setKeyActionSettingList(data->getToSetKeyActionSettingList());
    return record();
}

} // namespace chipsdk
