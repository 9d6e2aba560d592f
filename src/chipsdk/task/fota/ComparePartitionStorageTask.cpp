#include "chipsdk/task/fota/ComparePartitionStorageTask.h"

#include "chipsdk/command/fota/GetStoragePartitionSHA256Result.h"
#include "chipsdk/command/fota/RcpGetStoragePartitionSHA256.h"
#include "chipsdk/task/fota/PartitionImage.h"

namespace chipsdk {

ComparePartitionStorageTask::ComparePartitionStorageTask(int handle)
    : FotaTask(handle, TaskEnum::COMPARE_PARTITION_STORAGE, "ComparePartitionStorageTask", 0)
{
}

void ComparePartitionStorageTask::genTaskCmdList()
{
    const auto data = fotaData();
    if (!data || data->mAgentPartitionList.empty() || data->mAgentPartitionList.front().second.mSkipCompare) return;
    generateCmd(0, data->mAgentPartitionList);
}

void ComparePartitionStorageTask::generateCmd(std::uint8_t role, FotaData::PartitionList& list)
{
    const auto data = fotaData();
    const std::size_t groupPartitions = data ? data->mLargeSize.load() / PartitionImage::kPartitionSize : 0;
    for (const PartitionComparison::Query& query : mComparison.plan(list, groupPartitions)) {
        auto packet = newPacket<RcpGetStoragePartitionSHA256>(std::string("RcpGetStoragePartitionSHA256_") +
                                                                  (query.lastNotErased ? "2_" : "1_") +
                                                                  PartitionImage::addressText(query.address),
                                                              fotaRecipient(), kFotaFrameFlags);
        packet->mRole = role;
        packet->mStorageType = data ? data->mAgentStorageType.load() : 0xFF;
        packet->mPartitionAddress = query.address;
        packet->mPartitionLength = query.length;
        append(packet);
    }
}

std::shared_ptr<BaseMessage> ComparePartitionStorageTask::getResults()
{
    for (const auto& [tag, result] : mResultMap) {
        if (const auto digest = std::dynamic_pointer_cast<GetStoragePartitionSHA256Result>(result))
            mComparison.file(digest->mPartitionAddress, digest->mSha256);
    }
    const auto data = fotaData();
    const SkipType agent = data ? mComparison.decide(data->mAgentPartitionList) : SkipType::SkipNone;
    if (agent == SkipType::All_stages || agent == SkipType::Erase_stages) mSkipType = agent;
    return std::make_shared<BaseMessage>();
}

} // namespace chipsdk
