#include "chipsdk/task/relay_fota/DualStartTransactionTask.h"

namespace chipsdk {

DualStartTransactionTask::DualStartTransactionTask(int handle)
    : OneFotaPacketTask(handle, TaskEnum::START_TRANSACTION_TASK, "DualStartTransactionTask", 2,
                        {"START_TRANSACTION", kFotaFrameFlags})
{
}

} // namespace chipsdk
