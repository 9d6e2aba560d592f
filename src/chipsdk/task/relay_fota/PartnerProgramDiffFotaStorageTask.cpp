#include "chipsdk/task/relay_fota/PartnerProgramDiffFotaStorageTask.h"

namespace chipsdk {

PartnerProgramDiffFotaStorageTask::PartnerProgramDiffFotaStorageTask(int handle)
    : PageProgramTask(handle, TaskEnum::PROGRAM_DIFF_STORAGE_TASK, "PartnerProgramDiffFotaStorageTask", 2)
{
}

void PartnerProgramDiffFotaStorageTask::genTaskCmdList()
{
    const auto data = fotaData();
    if (!data) return;
    Target target;
    target.tagText = "CLIENT_STORAGE_PAGE_PROGRAM_";
    target.storageType = data->mPartnerStorageType;
    target.recipient = fotaRecipient() == RECIPIENT_LOCAL ? RECIPIENT_LOCAL_PARTNER : RECIPIENT_REMOTE_PARTNER;
    programList(data->mPartnerPartitionList, target);
}

} // namespace chipsdk
