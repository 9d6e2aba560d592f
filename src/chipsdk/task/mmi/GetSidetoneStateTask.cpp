#include "chipsdk/task/mmi/GetSidetoneStateTask.h"

#include "chipsdk/command/mmi/GetSidetoneLevelCmd.h"
#include "chipsdk/command/mmi/GetSidetoneStateCmd.h"

namespace chipsdk {

GetSidetoneStateTask::GetSidetoneStateTask(int handle)
    : SettingsTask(handle, TaskEnum::GET_SIDETONE_STATE, "GetSidetoneStateTask", kHighPriority, 1508)
{
}

void GetSidetoneStateTask::genTaskCmdList()
{
    addPacket(std::make_shared<GetSidetoneStateCmd>(mHandle), "GetSidetoneStateCmd", deviceRecipient());
    addPacket(std::make_shared<GetSidetoneLevelCmd>(mHandle), "GetSidetoneLevelCmd", deviceRecipient());
}

std::shared_ptr<BaseMessage> GetSidetoneStateTask::getResults()
{
    const auto state = answerBytes("GetSidetoneStateCmd");
    const auto level = answerBytes("GetSidetoneLevelCmd");
    if (!state || state->empty() || !level || level->size() < 2) return failure("answer without its value");
    return record((*state)[0], unsignedWordAt(*level, 0));
}

} // namespace chipsdk
