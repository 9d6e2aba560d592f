#include "chipsdk/task/fota/ComparePartitionStorageTask.h"

#include "chipsdk/command/fota/GetStoragePartitionSHA256Result.h"
#include "chipsdk/command/fota/RcpGetStoragePartitionSHA256.h"
#include "chipsdk/crypto/Sha256.h"
#include "chipsdk/task/fota/PartitionImage.h"

#include <algorithm>

namespace chipsdk {

namespace {

constexpr std::size_t kDefaultGroupPartitions = 64;

// A digest the device did not send reads as zero bytes, so it never matches.
ComparePartitionStorageTask::Digest answered(const std::map<MapKey, ComparePartitionStorageTask::Digest>& digests,
                                             const MapKey& key)
{
    const auto found = digests.find(key);
    return found == digests.end() ? ComparePartitionStorageTask::Digest{} : found->second;
}

} // namespace

ComparePartitionStorageTask::ComparePartitionStorageTask(int handle)
    : FotaTask(handle, TaskEnum::COMPARE_PARTITION_STORAGE, "ComparePartitionStorageTask", 0)
{
}

ComparePartitionStorageTask::~ComparePartitionStorageTask()
{
    mGroupPartitions.clear();
    mLastNotErasedPartition.clear();
    mLastPartition.clear();
    mGroupSHA256.clear();
    mLastNotErasedSHA256.clear();
    mTargetGroupSHA256.clear();
    mTargetLastNotErasedSHA256.clear();
}

FotaData::PartitionList* ComparePartitionStorageTask::listOf(AgentClientEnum role)
{
    const auto data = fotaData();
    if (!data) return nullptr;
    FotaData::PartitionList& list =
        role == AgentClientEnum::AGENT ? data->mAgentPartitionList : data->mPartnerPartitionList;
    // Cleared by a cancel meanwhile: the indexes no longer name anything.
    return list.size() == mListSize ? &list : nullptr;
}

void ComparePartitionStorageTask::genTaskCmdList()
{
    const auto data = fotaData();
    if (!data || data->mAgentPartitionList.empty() || data->mAgentPartitionList.front().second.mSkipCompare) return;
    generateCmd(0, data->mAgentPartitionList);
}

void ComparePartitionStorageTask::generateCmd(std::uint8_t role, FotaData::PartitionList& list)
{
    if (list.empty()) return;
    mListSize = list.size();
    mLastPartition.emplace(role, list.back().second);
    std::ptrdiff_t lastNotErased = -1;
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(list.size()) - 1; i >= 0; --i) {
        if (!list[static_cast<std::size_t>(i)].second.mSkipCompare) {
            lastNotErased = i;
            break;
        }
    }
    const auto data = fotaData();
    const std::uint8_t storageType = data ? data->mAgentStorageType.load() : 0xFF;
    const MarloCmdRecipient recipient = fotaRecipient();
    auto query = [&](const std::string& kind, std::uint32_t address, std::uint32_t length) {
        auto packet = newPacket<RcpGetStoragePartitionSHA256>(
            "RcpGetStoragePartitionSHA256_" + kind + "_" + PartitionImage::addressText(address), recipient,
            kFotaFrameFlags);
        packet->mRole = role;
        packet->mStorageType = storageType;
        packet->mPartitionAddress = address;
        packet->mPartitionLength = length;
        append(packet);
    };

    if (lastNotErased >= 0) {
        const PartitionData& last = list[static_cast<std::size_t>(lastNotErased)].second;
        const MapKey key{last.mAddress, role};
        mLastNotErasedPartition[key] = static_cast<std::size_t>(lastNotErased);
        mLastNotErasedSHA256[key] = last.mSha256;
        query("2", last.mAddress, static_cast<std::uint32_t>(last.mLength));
    }

    std::size_t groupSize = data ? (data->mLargeSize.load() >> 12) : kDefaultGroupPartitions;
    if (groupSize == 0) groupSize = kDefaultGroupPartitions;
    if (lastNotErased >= 1) {
        const auto end = static_cast<std::size_t>(lastNotErased);
        MapKey key;
        std::vector<std::size_t> members;
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < end; ++i) {
            const PartitionData& partition = list[i].second;
            if (i % groupSize == 0) {
                key = MapKey{partition.mAddress, role};
                members.clear();
                bytes.clear();
            }
            if (!partition.mSkipCompare) {
                members.push_back(i);
                bytes.insert(bytes.end(), partition.mData.begin(), partition.mData.end());
            }
            if (i % groupSize == groupSize - 1 || i == end - 1) {
                mGroupPartitions[key] = members;
                mGroupSHA256[key] = Sha256::digest(bytes);
            }
        }
    }
    for (const auto& [key, members] : mGroupPartitions) {
        if (members.empty() || key.mFlag != role) continue;
        std::uint32_t length = 0;
        for (std::size_t index : members) length += static_cast<std::uint32_t>(list[index].second.mLength);
        query("1", list[members.front()].second.mAddress, length);
    }
}

std::shared_ptr<BaseMessage> ComparePartitionStorageTask::getResults()
{
    for (const auto& [tag, result] : mResultMap) {
        const auto digest = std::dynamic_pointer_cast<GetStoragePartitionSHA256Result>(result);
        if (!digest) continue;
        const MapKey key{digest->mPartitionAddress, digest->mRole};
        if (mGroupSHA256.count(key) != 0) mTargetGroupSHA256[key] = digest->mSha256;
        if (mLastNotErasedSHA256.count(key) != 0) mTargetLastNotErasedSHA256[key] = digest->mSha256;
    }
    const SkipType agent = getSkipType(AgentClientEnum::AGENT);
    if (agent == SkipType::All_stages || agent == SkipType::Erase_stages) mSkipType = agent;
    return std::make_shared<BaseMessage>();
}

SkipType ComparePartitionStorageTask::getSkipType(AgentClientEnum role)
{
    FotaData::PartitionList* list = listOf(role);
    if (list == nullptr) return SkipType::SkipNone;
    const auto roleByte = static_cast<std::uint8_t>(role);

    std::vector<MapKey> lastKeys;
    for (const auto& [key, digest] : mLastNotErasedSHA256)
        if (key.mFlag == roleByte) lastKeys.push_back(key);
    // Every partition erased: nothing on the device to keep, nothing to erase.
    if (lastKeys.empty()) return SkipType::Erase_stages;

    bool lastSame = true;
    for (const MapKey& key : lastKeys) {
        if (mLastNotErasedSHA256[key] == answered(mTargetLastNotErasedSHA256, key))
            (*list)[mLastNotErasedPartition[key]].second.mIsDiff = false;
        else
            lastSame = false;
    }

    std::vector<MapKey> groupKeys;
    for (const auto& [key, digest] : mGroupSHA256)
        if (key.mFlag == roleByte) groupKeys.push_back(key);
    if (lastSame && groupKeys.empty()) return SkipType::Erase_stages;

    bool groupsSame = true;
    for (const MapKey& key : groupKeys) {
        if (mGroupSHA256[key] == answered(mTargetGroupSHA256, key)) {
            for (std::size_t index : mGroupPartitions[key]) (*list)[index].second.mIsDiff = false;
        } else {
            groupsSame = false;
        }
    }

    if (groupsSame) {
        if (!lastSame) return SkipType::SkipNone;
        // The whole image is on the device only when nothing at its end is erased.
        const std::uint32_t lastNotErasedAddress = (*list)[mLastNotErasedPartition[lastKeys.back()]].second.mAddress;
        return mLastPartition[roleByte].mAddress == lastNotErasedAddress ? SkipType::All_stages
                                                                         : SkipType::Erase_stages;
    }
    // Past the first differing partition everything is written again, whatever its own digest.
    auto firstDiff = std::find_if(list->begin(), list->end(), [](const auto& entry) { return entry.second.mIsDiff; });
    if (firstDiff != list->end())
        std::for_each(std::next(firstDiff), list->end(), [](auto& entry) { entry.second.mIsDiff = true; });
    return SkipType::SkipNone;
}

} // namespace chipsdk
