#include "chipsdk/task/fota/StartTransactionTask.h"

namespace chipsdk {

StartTransactionTask::StartTransactionTask(int handle)
    : OneFotaPacketTask(handle, TaskEnum::START_TRANSACTION_TASK, "StartTransactionTask", 2, {"START_TRANSACTION"})
{
}

} // namespace chipsdk
