#pragma once

#include "chipsdk/base/SdkEnums.h"
#include "chipsdk/records/fota/FotaData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace chipsdk {

// The SHA-256 comparison of one side's partition list with what the device holds, for the comparison stages of
// both update families (one object per side).
//
// plan() asks for few digests: the partitions before the last one that is not erased go in groups (64 of 4 KB:
// 256 KB), that last one alone. The host digest of a group covers its partitions that are not erased; the device
// is asked for one contiguous range from the group's first such partition, so a group with an erased partition at
// its start or between two that are not compares as different, as does a group whose partitions are all erased
// (no query, the digest of no bytes). file() takes the digests the device answered, by the address they name.
// decide() clears the differing mark of every partition proven equal and, after a differing group, sets it again
// on every partition after the first one still differing, so that all of them are erased and programmed anew.
//
// Partitions are named by their index in the list, which must not change between plan() and decide().
//
// Threads: one task at a time uses it.
class PartitionComparison {
public:
    using Digest = std::array<std::uint8_t, 32>;

    struct Query {
        // The query for the last partition that is not erased (otherwise a group's).
        bool lastNotErased = false;
        std::uint32_t address = 0;
        std::uint32_t length = 0;
    };

    // The digest queries of `list`: the last partition that is not erased first, then the groups by address.
    std::vector<Query> plan(const FotaData::PartitionList& list, std::size_t groupPartitions);
    // A digest the device answered for the range starting at `address`; one no query named is ignored.
    void file(std::uint32_t address, const Digest& digest);
    // Marks `list` (the one planned) and returns what a resumed run can skip of this side: All_stages when the
    // device holds the whole image, Erase_stages when nothing needs erasing, SkipNone otherwise. A side that was
    // not planned (its first partition erased) can skip the erase only when every partition is erased.
    SkipType decide(FotaData::PartitionList& list);

    // Per group, keyed by the address of its first partition: the indexes of its partitions that are not erased.
    std::map<std::uint32_t, std::vector<std::size_t>> mGroupPartitions;
    std::map<std::uint32_t, Digest> mGroupSHA256;
    std::map<std::uint32_t, Digest> mTargetGroupSHA256;
    // The last partition that is not erased, keyed by its address (at most one entry).
    std::map<std::uint32_t, std::size_t> mLastNotErasedPartition;
    std::map<std::uint32_t, Digest> mLastNotErasedSHA256;
    std::map<std::uint32_t, Digest> mTargetLastNotErasedSHA256;
    // The address of the list's last partition.
    std::uint32_t mLastPartitionAddress = 0;

private:
    bool mPlanned = false;
    std::size_t mPlannedSize = 0;
};

} // namespace chipsdk
