#pragma once

#include "chipsdk/task/fota/FotaTask.h"
#include "chipsdk/task/fota/PartitionImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chipsdk {

// The erase-status stages' shape, for one side or both: read a side's firmware file into its partition list, ask
// the device which of those partitions are erased (one query per 512 KB), and mark them from the answers, placed
// by the partitions each answer covers (the result map's text order of the tags is the address order only within
// one 16 MB window).
//
// Threads: as MarloBaseTask.
class ErasedStatusTask : public FotaTask {
public:
    // Marks partition i of `partitions` with bit i of `bitmap` (most significant bit first), for i below
    // `bitCount`; returns the number marked erased.
    std::uint32_t checkEraseStatus(std::uint8_t role, std::uint32_t bitCount, std::vector<std::uint8_t>& bitmap,
                                   FotaData::PartitionList& partitions);

protected:
    using FotaTask::FotaTask;

    // Reads `path` into `list` from `baseAddress` on and appends the side's queries, tagged `tagText` + address.
    // Returns the number of partitions (0 when the file cannot be read).
    std::size_t readSide(std::uint8_t role, const std::string& path, std::uint32_t baseAddress,
                         std::uint8_t storageType, const std::string& tagText, FotaData::PartitionList& list);
    // Marks the side's partitions from its answers (at most `bitCount` bits) and returns the number erased.
    std::uint32_t markSide(std::uint8_t role, std::uint32_t bitCount, FotaData::PartitionList& list);
    // The side's partition count and program-command total, as the progress counts them.
    static void storeCounts(std::uint32_t partitions, std::uint32_t pagesPerCommand, std::atomic<std::uint32_t>& count,
                            std::atomic<std::uint32_t>& programCommands);

private:
    struct SentQuery {
        std::uint8_t role = 0;
        std::string tag;
        PartitionImage::ErasedStatusQuery query;
    };
    std::vector<SentQuery> mQueries;
};

} // namespace chipsdk
