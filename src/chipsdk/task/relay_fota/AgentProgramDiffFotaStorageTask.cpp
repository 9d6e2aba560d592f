#include "chipsdk/task/relay_fota/AgentProgramDiffFotaStorageTask.h"

namespace chipsdk {

AgentProgramDiffFotaStorageTask::AgentProgramDiffFotaStorageTask(int handle)
    : PageProgramTask(handle, TaskEnum::PROGRAM_DIFF_STORAGE_TASK, "AgentProgramDiffFotaStorageTask", 2)
{
}

void AgentProgramDiffFotaStorageTask::genTaskCmdList()
{
    const auto data = fotaData();
    if (!data) return;
    Target target;
    target.tagText = "AGENT_STORAGE_PAGE_PROGRAM_";
    target.tagEnd = " ";
    target.storageType = data->mAgentStorageType;
    target.recipient = fotaRecipient();
    programList(data->mAgentPartitionList, target);
}

} // namespace chipsdk
