#include "chipsdk/task/mcu/CustomProgramTask.h"

#include "chipsdk/command/fota/RcpDiffFlashPartitionEraseStorage.h"
#include "chipsdk/task/fota/PartitionImage.h"

namespace chipsdk {

CustomProgramTask::CustomProgramTask(int handle)
    : PageProgramTask(handle, TaskEnum::PROGRAM_DIFF_STORAGE_TASK, "CustomProgramTask", 2)
{
}

void CustomProgramTask::genTaskCmdList()
{
    if (mBinFilePath.empty() || mPartitionAddress == 0) return;
    const auto data = fotaData();
    PartitionImage::read(mBinFilePath, mPartitionAddress, data ? data->mBlockSize.load() : 0, mPartitionList);
    for (const auto& [key, partition] : mPartitionList) {
        auto erase = newPacket<RcpDiffFlashPartitionEraseStorage>(
            "PARTITION_ERASE_STORAGE_" + PartitionImage::addressText(partition.mAddress), mRecipient, kFotaFrameFlags);
        erase->mTag += " ";
        erase->mStorageType = mStorageType;
        erase->mEraseLength = PartitionImage::kPartitionSize;
        erase->mEraseAddress = partition.mAddress;
        append(erase);
    }
    Target target;
    target.tagEnd = " ";
    target.storageType = mStorageType;
    target.recipient = mRecipient;
    programList(mPartitionList, target);
}

} // namespace chipsdk
