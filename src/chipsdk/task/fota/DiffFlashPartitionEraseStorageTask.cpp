#include "chipsdk/task/fota/DiffFlashPartitionEraseStorageTask.h"

#include "chipsdk/command/fota/RcpDiffFlashPartitionEraseStorage.h"
#include "chipsdk/task/fota/PartitionImage.h"

namespace chipsdk {

DiffFlashPartitionEraseStorageTask::DiffFlashPartitionEraseStorageTask(int handle)
    : FotaTask(handle, TaskEnum::ERASE_DIFF_STORAGE_TASK, "DiffFlashPartitionEraseStorageTask", 2)
{
}

void DiffFlashPartitionEraseStorageTask::genTaskCmdList()
{
    const auto data = fotaData();
    if (!data) return;
    const MarloCmdRecipient recipient = fotaRecipient();
    for (const auto& [key, partition] : data->mAgentPartitionList) {
        // An erased partition is not erased again, even when it differs.
        if (!partition.mIsDiff || partition.mSkipCompare) continue;
        auto erase = newPacket<RcpDiffFlashPartitionEraseStorage>(
            "PARTITION_ERASE_STORAGE_" + PartitionImage::addressText(partition.mAddress), recipient, kFotaFrameFlags);
        erase->mStorageType = data->mAgentStorageType;
        erase->mEraseLength = kEraseLength;
        erase->mEraseAddress = partition.mAddress;
        append(erase);
    }
}

} // namespace chipsdk
