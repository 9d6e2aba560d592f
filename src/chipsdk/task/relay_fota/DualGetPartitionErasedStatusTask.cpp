#include "chipsdk/task/relay_fota/DualGetPartitionErasedStatusTask.h"

namespace chipsdk {

namespace {

bool firstErased(const FotaData::PartitionList& list)
{
    return !list.empty() && list.front().second.mSkipCompare;
}

} // namespace

DualGetPartitionErasedStatusTask::DualGetPartitionErasedStatusTask(int handle)
    : ErasedStatusTask(handle, TaskEnum::GET_PARTITION_ERASE_STATUS, "DUAL_GET_PARTITION_ERASE_STATUS", 2)
{
}

void DualGetPartitionErasedStatusTask::genTaskCmdList()
{
    const auto data = fotaData();
    if (!data) return;
    data->mAgentEraseBitCount = 0;
    const std::size_t agent = readSide(0, data->mAgentBinPath, data->mAgentPartitionAddress, data->mAgentStorageType,
                                       "AGENT_GET_PARTITION_ERASE_STATUS_", data->mAgentPartitionList);
    data->mPartnerEraseBitCount = 0;
    const std::size_t partner =
        readSide(1, data->mPartnerBinPath, data->mPartnerPartitionAddress, data->mPartnerStorageType,
                 "CLIENT_GET_PARTITION_ERASE_STATUS_", data->mPartnerPartitionList);
    storeCounts(static_cast<std::uint32_t>(agent), data->mPagesPerCommand, data->mAgentBlockCount,
                data->mAgentProgramCmdCount);
    storeCounts(static_cast<std::uint32_t>(partner), data->mPagesPerCommand, data->mPartnerBlockCount,
                data->mPartnerProgramCmdCount);
}

std::shared_ptr<BaseMessage> DualGetPartitionErasedStatusTask::getResults()
{
    const auto data = fotaData();
    if (!data) return std::make_shared<BaseMessage>();
    mAgentErasedCount = markSide(0, data->mAgentEraseBitCount, data->mAgentPartitionList);
    mPartnerErasedCount = markSide(1, data->mPartnerEraseBitCount, data->mPartnerPartitionList);
    const auto& agent = data->mAgentPartitionList;
    const auto& partner = data->mPartnerPartitionList;
    if (!agent.empty() && !partner.empty() && mAgentErasedCount == agent.size() &&
        mPartnerErasedCount == partner.size())
        mSkipType = SkipType::CompareErase_stages;
    else if (firstErased(agent) && firstErased(partner))
        mSkipType = SkipType::Compare_stages;
    return std::make_shared<BaseMessage>();
}

} // namespace chipsdk
