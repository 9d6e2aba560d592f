#include "chipsdk/task/fota/StartTransactionTask.h"

#include "chipsdk/command/fota/RcpStartTransaction.h"

namespace chipsdk {

StartTransactionTask::StartTransactionTask(int handle)
    : FotaTask(handle, TaskEnum::START_TRANSACTION_TASK, "StartTransactionTask", 2)
{
}

void StartTransactionTask::genTaskCmdList()
{
    append(newPacket<RcpStartTransaction>("START_TRANSACTION", fotaRecipient()));
}

} // namespace chipsdk
