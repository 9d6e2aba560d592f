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
    // GCC 12 at -O3 reports an overlapping copy and an oversized one inside std::string's
    // assignment of this one-byte literal: known false positives of its string code, silenced here
    // alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
    target.tagEnd = " ";
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    target.storageType = data->mAgentStorageType;
    target.recipient = fotaRecipient();
    programList(data->mAgentPartitionList, target);
}

} // namespace chipsdk
