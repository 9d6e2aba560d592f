#include "chipsdk/task/mcu/McuFwCommitTask.h"

namespace chipsdk {

McuFwCommitTask::McuFwCommitTask(int handle)
    : OneFotaPacketTask(handle, TaskEnum::COMMIT_TASK, "McuFwCommitTask", 2, {"RcpMcuFwCommit"})
{
}

McuFwCommitTask::~McuFwCommitTask() = default;

void McuFwCommitTask::registerCallback(std::function<void()> callback)
{
    mCommitCallback = std::move(callback);
}

std::shared_ptr<BaseMessage> McuFwCommitTask::getResults()
{
    auto record = std::make_shared<BaseMessage>(kCodeCommitted, STATUS_SUCCESS, "Commit Ok");
    runCallback(mCommitCallback);
    return record;
}

} // namespace chipsdk
