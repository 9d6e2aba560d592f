#include "chipsdk/task/relay_fota/DualDiffFlashPartitionEraseStorageTask.h"

#include "chipsdk/command/relay_fota/DualRcpDiffFlashPartitionErase.h"
#include "chipsdk/task/fota/PartitionImage.h"

#include <algorithm>

namespace chipsdk {

namespace {

// The half of a side at `index`: its address and the erase length, or 0 and 0 when it needs no erase.
std::pair<std::uint32_t, std::uint32_t> half(const FotaData::PartitionList& list, std::size_t index)
{
    if (index >= list.size()) return {0, 0};
    const PartitionData& partition = list[index].second;
    if (!partition.mIsDiff || partition.mSkipCompare) return {0, 0};
    return {partition.mAddress, DualDiffFlashPartitionEraseStorageTask::kEraseLength};
}

} // namespace

DualDiffFlashPartitionEraseStorageTask::DualDiffFlashPartitionEraseStorageTask(int handle)
    : FotaTask(handle, TaskEnum::ERASE_DIFF_STORAGE_TASK, "DualDiffFlashPartitionEraseStorageTask", 2)
{
}

void DualDiffFlashPartitionEraseStorageTask::genTaskCmdList()
{
    const auto data = fotaData();
    if (!data) return;
    const auto& agent = data->mAgentPartitionList;
    const auto& partner = data->mPartnerPartitionList;
    const MarloCmdRecipient recipient = fotaRecipient();
    for (std::size_t index = 0; index < std::max(agent.size(), partner.size()); ++index) {
        const auto [agentAddress, agentLength] = half(agent, index);
        const auto [partnerAddress, partnerLength] = half(partner, index);
        if (agentLength == 0 && partnerLength == 0) continue;
        auto erase = newPacket<DualRcpDiffFlashPartitionErase>("PARTITION_ERASE_STORAGE_" +
                                                                   PartitionImage::addressText(agentAddress) + "_" +
                                                                   PartitionImage::addressText(partnerAddress),
                                                               recipient, kFotaFrameFlags);
        erase->mAgentStorageType = data->mAgentStorageType;
        erase->mAgentEraseAddress = agentAddress;
        erase->mAgentEraseLength = agentLength;
        erase->mPartnerStorageType = data->mPartnerStorageType;
        erase->mPartnerEraseAddress = partnerAddress;
        erase->mPartnerEraseLength = partnerLength;
        append(erase);
    }
}

} // namespace chipsdk
