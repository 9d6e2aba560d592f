#include "chipsdk/task/fota/GetPartitionErasedStatusTask.h"

#include "chipsdk/command/fota/EraseStatusResult.h"
#include "chipsdk/command/fota/RcpStorageGetPartitionErasedStatus.h"

namespace chipsdk {

GetPartitionErasedStatusTask::GetPartitionErasedStatusTask(int handle)
    : FotaTask(handle, TaskEnum::GET_PARTITION_ERASE_STATUS, "GET_PARTITION_ERASE_STATUS", 0)
{
}

void GetPartitionErasedStatusTask::genTaskCmdList()
{
    const auto data = fotaData();
    if (!data) return;
    data->mAgentEraseBitCount = 0;
    const std::uint32_t base = data->mAgentPartitionAddress;
    PartitionImage::read(data->mAgentBinPath, base, data->mBlockSize, data->mAgentPartitionList);
    const std::size_t partitions = data->mAgentPartitionList.size();

    const MarloCmdRecipient recipient = fotaRecipient();
    for (const auto& query :
         PartitionImage::planErasedStatusQueries(base, partitions, data->mBlockSize, data->mEraseStatusQuerySize)) {
        const std::string text = "GET_PARTITION_ERASE_STATUS_" + PartitionImage::addressText(query.address);
        auto packet = newPacket<RcpStorageGetPartitionErasedStatus>(text, recipient, kFotaFrameFlags);
        packet->mRole = 0;
        packet->mStorageType = data->mAgentStorageType;
        packet->mPartitionAddress = query.address;
        packet->mPartitionLength = query.length;
        append(packet);
        mQueries.push_back({packet->mTag, query});
    }
    data->mAgentBlockCount = static_cast<std::uint32_t>(partitions);
    data->mAgentProgramCmdCount = programCommandCount(static_cast<std::uint32_t>(partitions),
                                                      PartitionImage::pagesPerCommand(data->mPagesPerCommand));
}

std::shared_ptr<BaseMessage> GetPartitionErasedStatusTask::getResults()
{
    const auto data = fotaData();
    if (!data) return std::make_shared<BaseMessage>();
    // Placed by the partitions each answer covers: the result map's text order of the tags is the address order
    // only within one 16 MB window.
    std::vector<PartitionImage::ErasedStatusAnswer> answers;
    const std::uint32_t blockSize = data->mBlockSize == 0 ? PartitionImage::kPartitionSize : data->mBlockSize.load();
    for (const SentQuery& sent : mQueries) {
        const auto found = mResultMap.find(sent.tag);
        const auto result =
            found == mResultMap.end() ? nullptr : std::dynamic_pointer_cast<EraseStatusResult>(found->second);
        if (!result) continue;
        answers.push_back({sent.query.firstPartition, sent.query.length / blockSize, result->mAgentEraseStatus});
    }
    const std::size_t partitions = data->mAgentPartitionList.size();
    std::vector<std::uint8_t> joined = PartitionImage::joinErasedStatus(answers, partitions);
    checkEraseStatus(0, std::min<std::uint32_t>(data->mAgentEraseBitCount, static_cast<std::uint32_t>(partitions)),
                     joined);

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
    FotaData::PartitionList& list = role == 0 ? data->mAgentPartitionList : data->mPartnerPartitionList;
    mErasedCount = PartitionImage::markErased(list, bitCount, bitmap);
}

} // namespace chipsdk
