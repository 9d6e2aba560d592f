#include "chipsdk/task/fota/ProgramDiffFotaStorageTask.h"

namespace chipsdk {

ProgramDiffFotaStorageTask::ProgramDiffFotaStorageTask(int handle)
    : PageProgramTask(handle, TaskEnum::PROGRAM_DIFF_STORAGE_TASK, "ProgramDiffFotaStorageTask", 2)
{
}

void ProgramDiffFotaStorageTask::genTaskCmdList()
{
    const auto data = fotaData();
    if (!data) return;
    Target target;
    target.storageType = data->mAgentStorageType;
    target.recipient = fotaRecipient();
    programList(data->mAgentPartitionList, target);
}

} // namespace chipsdk
