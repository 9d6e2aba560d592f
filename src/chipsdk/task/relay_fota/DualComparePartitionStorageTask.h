#pragma once

#include "chipsdk/task/fota/FotaTask.h"
#include "chipsdk/task/fota/PartitionComparison.h"

namespace chipsdk {

// The comparison stage of an earbud pair: for each side whose first partition is not erased, the SHA-256 of its
// flash against its firmware file (PartitionComparison, the role byte naming the side); partitions proven equal
// lose their differing mark. From both sides' outcomes (0 the side holds its whole image, 2 it needs no erase,
// 12 it needs both) it chooses what the engine drops:
//
//   agent 12 -> none; 0 and 0 -> 0; 0 and 12 -> 4 (agent programming); 2 and 0 or 2 -> 2 (erase);
//   0 and 2 -> 6 (erase and agent programming); 2 and 12 -> 7 (the state writes before erasing).
//
// Threads: as MarloBaseTask.
class DualComparePartitionStorageTask final : public FotaTask {
public:
    explicit DualComparePartitionStorageTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    // Builds the digest queries of one side's list.
    void generateCmd(AgentClientEnum role, FotaData::PartitionList& partitions);
    // The outcome of one side, from its answered digests.
    SkipType getSkipType(AgentClientEnum role);

    PartitionComparison mAgentComparison;
    PartitionComparison mPartnerComparison;

private:
    PartitionComparison& comparisonOf(AgentClientEnum role);
};

} // namespace chipsdk
