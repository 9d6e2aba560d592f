#include "chipsdk/task/fota/GetPartitionErasedStatusTask.h"

namespace chipsdk {

GetPartitionErasedStatusTask::GetPartitionErasedStatusTask(int handle)
    : ErasedStatusTask(handle, TaskEnum::GET_PARTITION_ERASE_STATUS, "GET_PARTITION_ERASE_STATUS", 0)
{
}

void GetPartitionErasedStatusTask::genTaskCmdList()
{
    const auto data = fotaData();
    if (!data) return;
    data->mAgentEraseBitCount = 0;
    const std::size_t partitions =
        readSide(0, data->mAgentBinPath, data->mAgentPartitionAddress, data->mAgentStorageType,
                 "GET_PARTITION_ERASE_STATUS_", data->mAgentPartitionList);
    storeCounts(static_cast<std::uint32_t>(partitions), data->mPagesPerCommand, data->mAgentBlockCount,
                data->mAgentProgramCmdCount);
}

std::shared_ptr<BaseMessage> GetPartitionErasedStatusTask::getResults()
{
    const auto data = fotaData();
    if (!data) return std::make_shared<BaseMessage>();
    mErasedCount = markSide(0, data->mAgentEraseBitCount, data->mAgentPartitionList);
    const std::size_t partitions = data->mAgentPartitionList.size();
    if (partitions > 0 && mErasedCount == partitions)
        mSkipType = SkipType::CompareErase_stages;
    else if (partitions > 0 && data->mAgentPartitionList.front().second.mSkipCompare)
        mSkipType = SkipType::Compare_stages;
    return std::make_shared<BaseMessage>();
}

void GetPartitionErasedStatusTask::checkEraseStatus(std::uint8_t role, std::uint32_t bitCount,
                                                    std::vector<std::uint8_t>& bitmap)
{
    const auto data = fotaData();
    if (!data) return;
    mErasedCount = ErasedStatusTask::checkEraseStatus(
        role, bitCount, bitmap, role == 0 ? data->mAgentPartitionList : data->mPartnerPartitionList);
}

} // namespace chipsdk
