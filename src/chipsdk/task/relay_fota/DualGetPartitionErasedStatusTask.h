#pragma once

#include "chipsdk/task/fota/ErasedStatusTask.h"

#include <cstdint>

namespace chipsdk {

// The first transfer stage of an earbud pair: reads the agent's and the partner's firmware files into the
// handle's two partition lists, asks the device which partitions of each side are erased already (one query per
// 512 KB and side, the role byte naming the side) and marks them; stores both sides' partition counts and
// program-command totals for the progress.
//
// Skip type: every partition of both sides erased gives 5 (no comparison, no erase), the first partition of both
// sides erased gives 1 (no comparison); a side without partitions (its file unreadable) counts as not erased.
//
// Threads: as MarloBaseTask.
class DualGetPartitionErasedStatusTask final : public ErasedStatusTask {
public:
    explicit DualGetPartitionErasedStatusTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    uint32_t mAgentErasedCount = 0;
    uint32_t mPartnerErasedCount = 0;
};

} // namespace chipsdk
