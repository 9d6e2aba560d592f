#pragma once

#include "chipsdk/records/fota/MapKey.h"
#include "chipsdk/records/fota/PartitionData.h"
#include "chipsdk/task/fota/FotaTask.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace chipsdk {

// Finds which partitions of the agent's firmware file the device holds already, by SHA-256: the host hashes the
// file's partitions, the device hashes the same flash ranges. The partitions before the last one that is not
// erased go in groups of 64 (one device digest per 256 KB), that last one alone. Partitions proven equal lose
// their differing mark, so that erasing and programming skip them; after a differing group every later partition
// is written again.
//
// Its skip type tells the engine what a resumed update can drop: 0 when the device holds the whole image, 2 when
// nothing needs erasing, none otherwise. A first partition that is erased sends nothing (the erase-status stage
// has dropped this task already).
//
// Partitions are referred to by their index in the handle's list, which no other task changes while this one runs.
//
// Threads: as MarloBaseTask.
class ComparePartitionStorageTask final : public FotaTask {
public:
    using Digest = std::array<std::uint8_t, 32>;

    explicit ComparePartitionStorageTask(int handle);
    ~ComparePartitionStorageTask() override;

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    // Builds the digest queries of one side's list.
    void generateCmd(std::uint8_t role, FotaData::PartitionList& list);
    // The decision for one side, from the answered digests.
    SkipType getSkipType(AgentClientEnum role);

    // Per group, keyed by the address of its first partition: the indexes of its partitions that are not erased.
    std::map<MapKey, std::vector<std::size_t>> mGroupPartitions;
    // The last partition that is not erased, keyed by its address.
    std::map<MapKey, std::size_t> mLastNotErasedPartition;
    // A copy of the list's last partition, per side.
    std::map<std::uint8_t, PartitionData> mLastPartition;
    std::map<MapKey, Digest> mGroupSHA256;
    std::map<MapKey, Digest> mLastNotErasedSHA256;
    std::map<MapKey, Digest> mTargetGroupSHA256;
    std::map<MapKey, Digest> mTargetLastNotErasedSHA256;

private:
    FotaData::PartitionList* listOf(AgentClientEnum role);
    std::size_t mListSize = 0;
};

} // namespace chipsdk
