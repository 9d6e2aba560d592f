#include "chipsdk/task/fota/PartitionComparison.h"

#include "chipsdk/crypto/Sha256.h"

#include <algorithm>

namespace chipsdk {

namespace {

constexpr std::size_t kDefaultGroupPartitions = 64;

// A digest the device did not send reads as zero bytes, so it never matches.
PartitionComparison::Digest answered(const std::map<std::uint32_t, PartitionComparison::Digest>& digests,
                                     std::uint32_t address)
{
    const auto found = digests.find(address);
    return found == digests.end() ? PartitionComparison::Digest{} : found->second;
}

} // namespace

std::vector<PartitionComparison::Query> PartitionComparison::plan(const FotaData::PartitionList& list,
                                                                  std::size_t groupPartitions)
{
    std::vector<Query> queries;
    mPlanned = true;
    mPlannedSize = list.size();
    if (list.empty()) return queries;
    mLastPartitionAddress = list.back().second.mAddress;
    const std::size_t groupSize = groupPartitions == 0 ? kDefaultGroupPartitions : groupPartitions;

    std::size_t end = list.size();
    while (end > 0 && list[end - 1].second.mSkipCompare) --end;
    if (end == 0) return queries; // everything erased
    const std::size_t lastNotErased = end - 1;
    const PartitionData& last = list[lastNotErased].second;
    mLastNotErasedPartition[last.mAddress] = lastNotErased;
    mLastNotErasedSHA256[last.mAddress] = last.mSha256;
    queries.push_back({true, last.mAddress, static_cast<std::uint32_t>(last.mLength)});

    std::uint32_t key = 0;
    std::vector<std::size_t> members;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < lastNotErased; ++i) {
        const PartitionData& partition = list[i].second;
        if (i % groupSize == 0) {
            key = partition.mAddress;
            members.clear();
            bytes.clear();
        }
        if (!partition.mSkipCompare) {
            members.push_back(i);
            bytes.insert(bytes.end(), partition.mData.begin(), partition.mData.end());
        }
        if (i % groupSize == groupSize - 1 || i == lastNotErased - 1) {
            mGroupPartitions[key] = members;
            mGroupSHA256[key] = Sha256::digest(bytes);
        }
    }
    for (const auto& [groupKey, groupMembers] : mGroupPartitions) {
        if (groupMembers.empty()) continue;
        std::uint32_t length = 0;
        for (std::size_t index : groupMembers) length += static_cast<std::uint32_t>(list[index].second.mLength);
        queries.push_back({false, list[groupMembers.front()].second.mAddress, length});
    }
    return queries;
}

void PartitionComparison::file(std::uint32_t address, const Digest& digest)
{
    if (mGroupSHA256.count(address) != 0) mTargetGroupSHA256[address] = digest;
    if (mLastNotErasedSHA256.count(address) != 0) mTargetLastNotErasedSHA256[address] = digest;
}

SkipType PartitionComparison::decide(FotaData::PartitionList& list)
{
    if (!mPlanned) {
        const bool allErased =
            std::all_of(list.begin(), list.end(), [](const auto& entry) { return entry.second.mSkipCompare; });
        return allErased ? SkipType::Erase_stages : SkipType::SkipNone;
    }
    // A list cleared or rebuilt meanwhile (a cancel): nothing can be marked, everything is written.
    if (list.size() != mPlannedSize) return SkipType::SkipNone;
    // Every partition erased: nothing on the device to keep, nothing to erase.
    if (mLastNotErasedSHA256.empty()) return SkipType::Erase_stages;

    bool lastSame = true;
    for (const auto& [address, digest] : mLastNotErasedSHA256) {
        if (digest == answered(mTargetLastNotErasedSHA256, address))
            list[mLastNotErasedPartition[address]].second.mIsDiff = false;
        else
            lastSame = false;
    }
    if (lastSame && mGroupSHA256.empty()) return SkipType::Erase_stages;

    bool groupsSame = true;
    for (const auto& [address, digest] : mGroupSHA256) {
        if (digest == answered(mTargetGroupSHA256, address)) {
            for (std::size_t index : mGroupPartitions[address]) list[index].second.mIsDiff = false;
        } else {
            groupsSame = false;
        }
    }
    if (groupsSame) {
        if (!lastSame) return SkipType::SkipNone;
        // The whole image is on the device only when nothing at its end is erased.
        return mLastPartitionAddress == mLastNotErasedSHA256.begin()->first ? SkipType::All_stages
                                                                            : SkipType::Erase_stages;
    }
    auto firstDiff = std::find_if(list.begin(), list.end(), [](const auto& entry) { return entry.second.mIsDiff; });
    if (firstDiff != list.end())
        std::for_each(std::next(firstDiff), list.end(), [](auto& entry) { entry.second.mIsDiff = true; });
    return SkipType::SkipNone;
}

} // namespace chipsdk
