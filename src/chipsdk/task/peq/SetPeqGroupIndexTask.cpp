#include "chipsdk/task/peq/SetPeqGroupIndexTask.h"

#include "chipsdk/command/peq/SetPeqGrpIdxCmd.h"

namespace chipsdk {

SetPeqGroupIndexTask::SetPeqGroupIndexTask(int handle)
    : PeqTask(handle, TaskEnum::SET_EQ_SETTING, "SetPeqGroupIndexTask", 3003)
{
}

void SetPeqGroupIndexTask::genTaskCmdList()
{
    auto select = std::make_shared<SetPeqGrpIdxCmd>(mHandle);
    select->mModuleId = subId();
    select->mGroupIndex = mEqIndex;
    addPacket(select, "SetPeqGrpIdxCmd", deviceRecipient());
}

std::shared_ptr<BaseMessage> SetPeqGroupIndexTask::getResults()
{
    return record(peqData()->getCategoryIdByEqIndex(mEqIndex));
}

} // namespace chipsdk
