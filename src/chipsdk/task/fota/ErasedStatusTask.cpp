#include "chipsdk/task/fota/ErasedStatusTask.h"

#include "chipsdk/command/fota/EraseStatusResult.h"
#include "chipsdk/command/fota/RcpStorageGetPartitionErasedStatus.h"

#include <algorithm>

namespace chipsdk {

std::size_t ErasedStatusTask::readSide(std::uint8_t role, const std::string& path, std::uint32_t baseAddress,
                                       std::uint8_t storageType, const std::string& tagText,
                                       FotaData::PartitionList& list)
{
    const auto data = fotaData();
    if (!data) return 0;
    PartitionImage::read(path, baseAddress, data->mBlockSize, list);
    const MarloCmdRecipient recipient = fotaRecipient();
    for (const auto& query : PartitionImage::planErasedStatusQueries(baseAddress, list.size(), data->mBlockSize,
                                                                     data->mEraseStatusQuerySize)) {
        auto packet = newPacket<RcpStorageGetPartitionErasedStatus>(
            tagText + PartitionImage::addressText(query.address), recipient, kFotaFrameFlags);
        packet->mRole = role;
        packet->mStorageType = storageType;
        packet->mPartitionAddress = query.address;
        packet->mPartitionLength = query.length;
        append(packet);
        mQueries.push_back({role, packet->mTag, query});
    }
    return list.size();
}

std::uint32_t ErasedStatusTask::markSide(std::uint8_t role, std::uint32_t bitCount, FotaData::PartitionList& list)
{
    const auto data = fotaData();
    const std::uint32_t blockSize =
        data && data->mBlockSize != 0 ? data->mBlockSize.load() : PartitionImage::kPartitionSize;
    std::vector<PartitionImage::ErasedStatusAnswer> answers;
    for (const SentQuery& sent : mQueries) {
        if (sent.role != role) continue;
        const auto found = mResultMap.find(sent.tag);
        const auto result =
            found == mResultMap.end() ? nullptr : std::dynamic_pointer_cast<EraseStatusResult>(found->second);
        if (!result) continue;
        answers.push_back({sent.query.firstPartition, sent.query.length / blockSize,
                           role == 0 ? result->mAgentEraseStatus : result->mPartnerEraseStatus});
    }
    std::vector<std::uint8_t> joined = PartitionImage::joinErasedStatus(answers, list.size());
    return checkEraseStatus(role, std::min<std::uint32_t>(bitCount, static_cast<std::uint32_t>(list.size())), joined,
                            list);
}

std::uint32_t ErasedStatusTask::checkEraseStatus(std::uint8_t, std::uint32_t bitCount,
                                                 std::vector<std::uint8_t>& bitmap, FotaData::PartitionList& partitions)
{
    return PartitionImage::markErased(partitions, bitCount, bitmap);
}

void ErasedStatusTask::storeCounts(std::uint32_t partitions, std::uint32_t pagesPerCommand,
                                   std::atomic<std::uint32_t>& count, std::atomic<std::uint32_t>& programCommands)
{
    count = partitions;
    programCommands = programCommandCount(partitions, PartitionImage::pagesPerCommand(pagesPerCommand));
}

} // namespace chipsdk
