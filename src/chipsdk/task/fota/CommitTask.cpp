#include "chipsdk/task/fota/CommitTask.h"

#include "chipsdk/command/fota/RcpCommit.h"

namespace chipsdk {

CommitTask::CommitTask(int handle) : FotaTask(handle, TaskEnum::COMMIT_TASK, "CommitTask", 0) {}

CommitTask::~CommitTask() = default;

void CommitTask::registerHandleQueryActionCallback(std::function<void()> callback)
{
    mQueryActionCallback = std::move(callback);
}

void CommitTask::genTaskCmdList()
{
    append(newPacket<RcpCommit>("COMMIT", fotaRecipient(), kFotaFrameFlags));
}

std::shared_ptr<BaseMessage> CommitTask::getResults()
{
    auto record = std::make_shared<BaseMessage>();
    record->code = kCodeCommitted;
    runCallback(mQueryActionCallback);
    return record;
}

} // namespace chipsdk
