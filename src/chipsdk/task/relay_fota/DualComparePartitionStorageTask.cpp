#include "chipsdk/task/relay_fota/DualComparePartitionStorageTask.h"

#include "chipsdk/base/EnumUtility.h"
#include "chipsdk/command/fota/GetStoragePartitionSHA256Result.h"
#include "chipsdk/command/fota/RcpGetStoragePartitionSHA256.h"
#include "chipsdk/task/fota/PartitionImage.h"

namespace chipsdk {

DualComparePartitionStorageTask::DualComparePartitionStorageTask(int handle)
    : FotaTask(handle, TaskEnum::COMPARE_PARTITION_STORAGE, "DualComparePartitionStorageTask", 2)
{
}

PartitionComparison& DualComparePartitionStorageTask::comparisonOf(AgentClientEnum role)
{
    return role == AgentClientEnum::AGENT ? mAgentComparison : mPartnerComparison;
}

void DualComparePartitionStorageTask::genTaskCmdList()
{
    const auto data = fotaData();
    if (!data) return;
    for (auto [role, list] : {std::pair{AgentClientEnum::AGENT, &data->mAgentPartitionList},
                              std::pair{AgentClientEnum::CLIENT, &data->mPartnerPartitionList}}) {
        if (!list->empty() && !list->front().second.mSkipCompare) generateCmd(role, *list);
    }
}

void DualComparePartitionStorageTask::generateCmd(AgentClientEnum role, FotaData::PartitionList& partitions)
{
    const auto data = fotaData();
    if (!data) return;
    const std::uint8_t storageType =
        role == AgentClientEnum::AGENT ? data->mAgentStorageType.load() : data->mPartnerStorageType.load();
    const std::string roleText = EnumUtility::enum_to_string(role);
    for (const PartitionComparison::Query& query :
         comparisonOf(role).plan(partitions, data->mLargeSize.load() / PartitionImage::kPartitionSize)) {
        auto packet = newPacket<RcpGetStoragePartitionSHA256>(roleText + "_RcpGetStoragePartitionSHA256_" +
                                                                  (query.lastNotErased ? "2_" : "1_") +
                                                                  PartitionImage::addressText(query.address),
                                                              fotaRecipient(), kFotaFrameFlags);
        packet->mRole = static_cast<std::uint8_t>(role);
        packet->mStorageType = storageType;
        packet->mPartitionAddress = query.address;
        packet->mPartitionLength = query.length;
        append(packet);
    }
}

SkipType DualComparePartitionStorageTask::getSkipType(AgentClientEnum role)
{
    const auto data = fotaData();
    if (!data) return SkipType::SkipNone;
    return comparisonOf(role).decide(role == AgentClientEnum::AGENT ? data->mAgentPartitionList
                                                                    : data->mPartnerPartitionList);
}

std::shared_ptr<BaseMessage> DualComparePartitionStorageTask::getResults()
{
    for (const auto& [tag, result] : mResultMap) {
        const auto digest = std::dynamic_pointer_cast<GetStoragePartitionSHA256Result>(result);
        if (!digest || digest->mRole > 1) continue;
        comparisonOf(static_cast<AgentClientEnum>(digest->mRole)).file(digest->mPartitionAddress, digest->mSha256);
    }
    const SkipType agent = getSkipType(AgentClientEnum::AGENT);
    const SkipType partner = getSkipType(AgentClientEnum::CLIENT);
    if (agent == SkipType::All_stages && partner == SkipType::All_stages)
        mSkipType = SkipType::All_stages;
    else if (agent == SkipType::All_stages && partner == SkipType::SkipNone)
        mSkipType = SkipType::Agent_Program_stages;
    else if (agent == SkipType::Erase_stages && partner != SkipType::SkipNone)
        mSkipType = SkipType::Erase_stages;
    else if (agent == SkipType::All_stages && partner == SkipType::Erase_stages)
        mSkipType = SkipType::Client_Erase_stages;
    else if (agent == SkipType::Erase_stages && partner == SkipType::SkipNone)
        mSkipType = SkipType::Sinlge_StateUpdate_stages;
    return std::make_shared<BaseMessage>();
}

} // namespace chipsdk
